#pragma once
// Counts the heap allocations made by the calling thread while an AllocationCounter lives on it: malloc,
// calloc, realloc, the aligned forms, and every operator new (which allocates through them). For tests
// that prove a call allocates nothing. Programs that use it link tovra::allocation_counter.
//
// It works in a normal build and under the sanitizers alike: where a sanitizer owns the heap it asks that
// sanitizer to report each allocation, and elsewhere it puts counting wrappers around the C library's
// allocation functions.
//
// Threads: any; each counter counts only the thread it was made on.
#include <cstddef>

class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter() = default;

    // Allocations made by this thread since the counter was made.
    std::size_t count() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t start;
};
