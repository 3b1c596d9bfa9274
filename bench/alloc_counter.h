#pragma once
// The benchmark binaries replace the global operator new with one that counts every heap
// allocation, so a benchmark can report how many its timed loop made.
#include <atomic>
#include <cstddef>

extern std::atomic<std::size_t> g_benchAllocations;
