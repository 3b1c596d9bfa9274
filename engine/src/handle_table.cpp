#include <vector>

#include "engine/object.h"
#include "engine/ref.h"

namespace eng {

namespace {
// Slot 0 is never handed out, so a zero handle is always empty. The table only grows; freed
// slots are reused with a bumped generation.
struct Table {
  std::vector<uint32_t> generations{0};
  std::vector<uint32_t> freeList;
};
Table& table() {
  static Table* t = new Table();  // never destroyed: static Refs may be read during exit
  return *t;
}
}  // namespace

struct HandleTableAccess {
  static void Mirror(Table& t) {
    HandleTable::slots_.generations = t.generations.data();
    HandleTable::slots_.size = static_cast<uint32_t>(t.generations.size());
  }
};

Handle HandleTable::Acquire() {
  Table& t = table();
  if (!t.freeList.empty()) {
    uint32_t i = t.freeList.back();
    t.freeList.pop_back();
    return {i, t.generations[i]};
  }
  t.generations.push_back(1);
  HandleTableAccess::Mirror(t);
  return {static_cast<uint32_t>(t.generations.size() - 1), 1};
}

void HandleTable::Reserve(size_t count) {
  Table& t = table();
  // Free slots are handed out first; only what they do not cover makes new slots.
  if (t.freeList.size() < count) t.generations.reserve(t.generations.size() + (count - t.freeList.size()));
  t.freeList.reserve(t.generations.capacity());  // every slot may be free at once
  HandleTableAccess::Mirror(t);
}

void HandleTable::Release(Handle h) {
  Table& t = table();
  if (h.index == 0 || h.index >= t.generations.size() || t.generations[h.index] != h.generation) return;
  uint32_t next = t.generations[h.index] + 1;
  t.generations[h.index] = next == 0 ? 1 : next;
  t.freeList.push_back(h.index);
}


Object::Object() : handle_(HandleTable::Acquire()) {}
Object::Object(SceneObjectKind) : handle_(HandleTable::Acquire()), isGameObject_(true) {}
Object::~Object() { HandleTable::Release(handle_); }

}  // namespace eng
