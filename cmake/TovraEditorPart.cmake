# The editor's parts work on the processor directly, and what they show may differ between the plug-in and
# the standalone program (TOVRA_STANDALONE comes with the processor variant). So each part is compiled
# twice, once against each processor variant:
#
#   tovra_add_editor_part(NAME conversion
#                         SOURCES ConversionPanel.cpp
#                         LINK tovra::ui_components          # plain libraries, the same for both variants
#                         PARTS midi)                        # other editor parts, matched by variant
#
# makes tovra::ui_conversion (against tovra::processor) and tovra::ui_conversion_standalone (against
# tovra::processor_standalone).
function(tovra_add_editor_part)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LINK;PARTS" ${ARGN})
    foreach(variant IN ITEMS "" "_standalone")
        set(target tovra_ui_${ARG_NAME}${variant})
        add_library(${target} STATIC ${ARG_SOURCES})
        add_library(tovra::ui_${ARG_NAME}${variant} ALIAS ${target})
        target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC tovra::processor${variant} ${ARG_LINK})
        foreach(part IN LISTS ARG_PARTS)
            target_link_libraries(${target} PUBLIC tovra_ui_${part}${variant})
        endforeach()
    endforeach()
endfunction()
