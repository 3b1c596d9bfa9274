#include "block_pool.h"

#include <new>
#include <vector>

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
  if (c == 0 || c > kClasses) {
    ++heapAllocations_;
    return ::operator new(size);
  }
  if (FreeBlock* b = heads_[c - 1]) {
    UnpoisonReused(b, c * kClassSize);
    heads_[c - 1] = b->next;
    return b;
  }
  ++heapAllocations_;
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
  auto* b = static_cast<FreeBlock*>(p);
  b->next = heads_[c - 1];
  heads_[c - 1] = b;
  PoisonReused(b, c * kClassSize);
}

void BlockPool::Reserve(std::size_t size, std::size_t count) {
  const std::size_t c = ClassOf(size);
  if (c == 0 || c > kClasses || count == 0) return;
  // Free blocks are taken first, so only what is missing comes from the heap.
  std::vector<void*> taken;
  taken.reserve(count);
  for (std::size_t i = 0; i < count; ++i) taken.push_back(Allocate(size));
  for (void* p : taken) Free(p, size);
}

}  // namespace eng
