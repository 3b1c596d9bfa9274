#pragma once
// A slot map: values in reusable slots, named by index + generation. Looking a name up, and
// telling whether it still names a live value, is one bounds check and one compare. A freed
// slot's generation drops to 0 and the slot is reused with a fresh one, so a stale name never
// reaches the value that took its place.
//
// Generations come from one process-wide counter (never 0), so a name kept past the engine that
// gave it out never matches a value of a later engine either. Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// A fresh generation: unique in the process, never 0.
uint64_t NextSlotGeneration();

struct SlotId {
  uint32_t index = 0;
  uint64_t generation = 0;  // 0 names nothing
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(const SlotId&, const SlotId&) = default;
};

template <class T>
class SlotMap {
 public:
  // A slot holding a value-initialised T.
  SlotId Insert() {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
      slots_[index].value = T{};
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.generation = NextSlotGeneration();
    ++live_;
    return {index, s.generation};
  }

  // The value `id` names, or nullptr when the name is stale or empty.
  T* Get(SlotId id) {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    Slot& s = slots_[id.index];
    return s.generation == id.generation ? &s.value : nullptr;
  }
  const T* Get(SlotId id) const { return const_cast<SlotMap*>(this)->Get(id); }
  bool Contains(SlotId id) const { return Get(id) != nullptr; }

  // Frees a live slot; its value stays as it is until the slot is reused (callers reset what
  // must not linger, such as callbacks or coroutine frames).
  void Erase(uint32_t index) {
    Slot& s = slots_[index];
    if (s.generation == 0) return;
    s.generation = 0;
    free_.push_back(index);
    --live_;
  }

  T& at(uint32_t index) { return slots_[index].value; }
  uint64_t generationAt(uint32_t index) const { return slots_[index].generation; }
  size_t liveCount() const { return live_; }
  size_t capacity() const { return slots_.size(); }
  void Reserve(size_t n) {
    slots_.reserve(n);
    free_.reserve(n);
  }

 private:
  struct Slot {
    uint64_t generation = 0;
    T value{};
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

}  // namespace eng
