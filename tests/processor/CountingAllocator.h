#pragma once
// Counts heap allocations made by the calling thread while a CountAllocations object lives.
#include <cstddef>

class CountAllocations
{
public:
    CountAllocations();
    ~CountAllocations();
    static std::size_t count();
};
