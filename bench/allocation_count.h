// Counts the heap allocations of a benchmark program, so a benchmark can show that a loop
// allocates nothing per line. Linking allocation_count.cpp replaces the global operator new.
#pragma once

#include <cstdint>

// Allocations made through operator new since the program started.
uint64_t AllocationCount();
