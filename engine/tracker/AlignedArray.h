#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

// A fixed-size array of trivially copyable values on a 64-byte boundary (one cache line, one AVX-512
// vector), zero-filled at construction. Not thread-safe.
template <typename T>
class AlignedArray
{
public:
    explicit AlignedArray(int count)
        : length(static_cast<size_t>(std::max(count, 0))),
          values(static_cast<T*>(::operator new[](std::max<size_t>(length, 1) * sizeof(T), std::align_val_t(64))))
    {
        std::fill(values.get(), values.get() + length, T {});
    }

    T& operator[](size_t i) noexcept { return values.get()[i]; }
    const T& operator[](size_t i) const noexcept { return values.get()[i]; }
    T* data() noexcept { return values.get(); }
    const T* data() const noexcept { return values.get(); }
    size_t size() const noexcept { return length; }
    T* begin() noexcept { return values.get(); }
    T* end() noexcept { return values.get() + length; }

private:
    struct Release
    {
        void operator()(T* p) const noexcept { ::operator delete[](p, std::align_val_t(64)); }
    };
    size_t length;
    std::unique_ptr<T, Release> values;
};
