// Replaces the global allocation functions of the test program with ones that count, per thread, while a
// CountAllocations object lives on that thread.
#include "CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace
{
// Nesting depth of the CountAllocations objects alive on this thread. Allocations are counted only
// while it is above zero.
thread_local int counting = 0;
// Allocations counted on this thread since the outermost CountAllocations was built. Nested
// objects share this one count, because only the step from depth 0 to 1 resets it.
thread_local std::size_t allocations = 0;

void* allocate (std::size_t size)
{
    if (counting > 0)
        ++allocations;
    // A request for zero bytes asks malloc for one byte. That way a successful zero-size new still
    // gets a real pointer of its own.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting > 0)
        ++allocations;
    const auto a = static_cast<std::size_t> (alignment);
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up
    // first. For example, size 100 with alignment 64 gives ((100 + 63) / 64) * 64 = 128.
    if (void* p = std::aligned_alloc (a, ((size + a - 1) / a) * a))
        return p;
    throw std::bad_alloc();
}
} // namespace

CountAllocations::CountAllocations()
{
    // The post-increment tests the old depth, so only the outermost constructor clears the count.
    if (counting++ == 0)
        allocations = 0;
}
CountAllocations::~CountAllocations() { --counting; }
// The count stays readable after the object is destroyed, until the next outermost object resets
// it.
std::size_t CountAllocations::count() { return allocations; }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms are counted the same way and turn a failed allocation into nullptr.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
// Every delete form calls free, which releases memory from both malloc and aligned_alloc.
// Deallocations are never counted.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
