#pragma once
#include <atomic>

// Counts every global operator new of this test program, so a test can prove that a call allocates nothing.
extern std::atomic<long> gAllocationCount;
