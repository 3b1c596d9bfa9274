#pragma once
// The benchmark binaries replace the global operator new with one that counts every heap
// allocation, so a benchmark can report how many its timed loop made.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "alloc_count.h"

// Runs the benchmark's timed loop, calling `body` once per iteration, and reports the heap
// allocations per iteration under `counter` (e.g. "allocs/frame"). Returns the iterations run.
template <class Body>
int64_t CountedLoop(benchmark::State& state, const char* counter, Body body) {
  const std::size_t before = g_benchAllocations.load();
  int64_t n = 0;
  for (auto _ : state) {
    body();
    ++n;
  }
  state.counters[counter] = static_cast<double>(g_benchAllocations.load() - before) / static_cast<double>(n ? n : 1);
  return n;
}
