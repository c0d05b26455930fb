# Bit-exact numerics for the signal code: the tracker's results depend on every rounding step, so
# products must not be fused into multiply-adds and floating-point algebra must not be reordered.
function(tovra_strict_numerics target)
    target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math)
endfunction()
