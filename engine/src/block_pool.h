#pragma once
// A free-list allocator in size classes of 64 bytes up to 2 KiB, for storage that steady play
// makes and drops over and over (routine frames, components, scene objects). A block is taken
// from the heap the first time its class runs dry and is kept for reuse once freed; blocks are
// never handed back. Larger requests go straight to the heap.
//
// Not shared between threads: each user keeps one pool per thread (thread_local). A block freed
// on another thread than the one that took it simply joins that thread's lists.
// Under the address sanitizer a free block is poisoned, so a use after destroy is still caught
// although the memory is reused.
#include <array>
#include <cstddef>

namespace eng {

class BlockPool {
 public:
  static constexpr std::size_t kClassSize = 64;
  static constexpr std::size_t kClasses = 32;

  void* Allocate(std::size_t size);
  void Free(void* p, std::size_t size);
  // Makes sure `count` blocks for `size` bytes are free, taking what is missing from the heap now
  // (one allocation for all of them).
  void Reserve(std::size_t size, std::size_t count);

  std::size_t heapAllocations() const { return heapAllocations_; }  // blocks taken from the heap so far
  std::size_t live() const { return live_; }                        // blocks handed out now
  // Blocks of the class that serves `size` bytes handed out now (0 for sizes beyond the classes).
  std::size_t LiveOfSize(std::size_t size) const {
    const std::size_t c = ClassOf(size);
    return c == 0 || c > kClasses ? 0 : liveByClass_[c - 1];
  }

 private:
  static std::size_t ClassOf(std::size_t n) { return (n + kClassSize - 1) / kClassSize; }
  struct FreeBlock {
    FreeBlock* next;
  };
  std::array<FreeBlock*, kClasses> heads_{};
  std::size_t heapAllocations_ = 0;
  std::size_t live_ = 0;
  std::array<std::size_t, kClasses> liveByClass_{};
};

// This thread's pool for scene objects and their components.
BlockPool& ObjectStoragePool();

// The address sanitizer's view of memory kept for reuse (no-ops in other builds).
void PoisonReused(const void* p, std::size_t size);
void UnpoisonReused(const void* p, std::size_t size);

}  // namespace eng
