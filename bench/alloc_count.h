#pragma once
// The count of heap allocations made so far, kept by alloc_counter.cpp's operator new, which
// every benchmark binary links in. Apart from alloc_counter.h, so that a binary that is not a
// Google Benchmark (idle_world) neither includes nor loads that library.
#include <atomic>
#include <cstddef>

extern std::atomic<std::size_t> g_benchAllocations;
