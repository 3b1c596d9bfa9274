/*
 * Serves storage from one list of free blocks per size class, linked through the blocks
 * themselves. Allocate pops from a list, Free pushes onto it, and Reserve fills it ahead of need.
 * Free must get the size that was given to Allocate, because a block has no header and its class
 * is worked out from that size.
 */
#include "block_pool.h"

#include <cstddef>
#include <new>

#include "engine/object.h"

#if defined(__SANITIZE_ADDRESS__)
#define STACKYARD_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STACKYARD_ASAN 1
#endif
#endif
#ifdef STACKYARD_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {

BlockPool& ObjectStoragePool() {
  thread_local BlockPool p;
  return p;
}

ObjectStorageStats GetObjectStorageStats() {
  const BlockPool& p = ObjectStoragePool();
  return {p.heapAllocations(), p.live()};
}

void PoisonReused([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t size) {
#ifdef STACKYARD_ASAN
  ASAN_POISON_MEMORY_REGION(p, size);
#endif
}

void UnpoisonReused([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t size) {
#ifdef STACKYARD_ASAN
  ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
}

void* BlockPool::Allocate(std::size_t size) {
  ++live_;
  const std::size_t c = ClassOf(size);
  // Size 0 gives class 0 and sizes above 2048 go past class 32; 65 bytes give (65 + 63) / 64 =
  // class 2.
  if (c == 0 || c > kClasses) {
    ++heapAllocations_;
    return ::operator new(size);
  }
  ++liveByClass_[c - 1];
  if (FreeBlock* b = heads_[c - 1]) {
    // Must come before the read of b->next, which lies in the poisoned block.
    UnpoisonReused(b, c * kClassSize);
    heads_[c - 1] = b->next;
    return b;
  }
  ++heapAllocations_;
  // The full class size, so the block can later serve any size of its class.
  void* block = ::operator new(c * kClassSize);
#ifdef STACKYARD_ASAN
  // Kept for reuse on purpose: a free block's link is in poisoned memory, out of the leak
  // checker's sight.
  __lsan_ignore_object(block);
#endif
  return block;
}

void BlockPool::Free(void* p, std::size_t size) {
  if (!p) return;
  --live_;
  const std::size_t c = ClassOf(size);
  if (c == 0 || c > kClasses) {
    ::operator delete(p);
    return;
  }
  --liveByClass_[c - 1];
  auto* b = static_cast<FreeBlock*>(p);
  // The link has to be written before the block is poisoned.
  b->next = heads_[c - 1];
  heads_[c - 1] = b;
  PoisonReused(b, c * kClassSize);
}

void BlockPool::Reserve(std::size_t size, std::size_t count) {
  const std::size_t c = ClassOf(size);
  if (c == 0 || c > kClasses || count == 0) return;
  // Free blocks count, so only what is missing comes from the heap: in one piece, as blocks are
  // never handed back (a level reserves thousands at its load).
  std::size_t free = 0;
  for (FreeBlock* b = heads_[c - 1]; b && free < count; ++free) {
    UnpoisonReused(b, sizeof(FreeBlock));
    FreeBlock* next = b->next;
    PoisonReused(b, sizeof(FreeBlock));
    b = next;
  }
  if (free >= count) return;
  const std::size_t missing = count - free, bytes = c * kClassSize;
  // Reserve(100, 10) with 4 blocks free is class 2: the 6 missing blocks of 128 bytes make one
  // slab of 768.
  auto* slab = static_cast<std::byte*>(::operator new(missing * bytes));
#ifdef STACKYARD_ASAN
  __lsan_ignore_object(slab);
#endif
  // Counts blocks rather than heap calls, so that slab adds 6.
  heapAllocations_ += missing;
  for (std::size_t i = 0; i < missing; ++i) {
    auto* b = reinterpret_cast<FreeBlock*>(slab + i * bytes);
    b->next = heads_[c - 1];
    heads_[c - 1] = b;
    PoisonReused(b, bytes);
  }
}

}  // namespace eng
