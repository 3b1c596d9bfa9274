// Scene objects and components are made from reused storage: these tests check that an object
// made in the storage of a destroyed one is a fresh object in every respect, and that steady
// spawning and destroying takes nothing new from the heap.
#include <gtest/gtest.h>

#include "core_test_util.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"

using namespace eng;

namespace {

class StorageTicker : public Component {
 public:
  int updates = 0;
  int* destroyed = nullptr;
  void Update() override { ++updates; }
  void OnDestroy() override {
    if (destroyed) ++*destroyed;
  }
};

// An item as the game makes them: a root and one child with a component.
GameObject* MakeItem(std::string_view name) {
  BuildScope scope;
  GameObject* root = GameObject::Create(name);
  GameObject* look = GameObject::Create("Look");
  look->transform().SetParent(&root->transform(), false);
  look->AddComponent<StorageTicker>();
  return root;
}

TEST(ObjectStorage, AnObjectMadeInADestroyedOnesStorageIsFresh) {
  Engine e(coretest::Config("storage"));
  int destroyed = 0;
  GameObject* old = MakeItem("an item with a long name, kept on the heap");
  old->set_tag("Money");
  old->transform().SetLocalPosition({1, 2, 3});
  GameObject* oldLook = &old->transform().GetChild(0)->gameObject();
  StorageTicker* oldTicker = oldLook->GetComponent<StorageTicker>();
  oldTicker->destroyed = &destroyed;
  oldLook->SetActive(false);
  const Ref<GameObject> oldRef(old), oldLookRef(oldLook);
  const Ref<StorageTicker> oldTickerRef(oldTicker);
  const void* oldChildList = old->transform().children().data();
  e.Step(coretest::kFrameDt);
  Object::Destroy(old);
  e.Step(coretest::kFrameDt);
  ASSERT_EQ(destroyed, 1);

  GameObject* fresh = MakeItem("Item");
  GameObject* freshLook = &fresh->transform().GetChild(0)->gameObject();
  // The storage is the old one (this is what the test is about)...
  ASSERT_TRUE(static_cast<void*>(fresh) == static_cast<void*>(old) ||
              static_cast<void*>(fresh) == static_cast<void*>(oldLook));
  EXPECT_EQ(fresh->transform().children().data(), oldChildList);
  // ...but nothing of the old object shows through it.
  EXPECT_FALSE(oldRef);
  EXPECT_FALSE(oldLookRef);
  EXPECT_FALSE(oldTickerRef);
  EXPECT_EQ(e.Find("an item with a long name, kept on the heap"), nullptr);
  EXPECT_EQ(e.FindWithTag("Money"), nullptr);
  for (GameObject* g : {fresh, freshLook}) {
    EXPECT_EQ(g->tag(), "Untagged");
    EXPECT_TRUE(g->activeSelf());
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_FALSE(g->pendingDestroy());
    EXPECT_EQ(g->transform().localPosition(), glm::vec3(0.0f));
  }
  EXPECT_EQ(fresh->name(), "Item");
  EXPECT_EQ(fresh->components().size(), 0u);
  EXPECT_EQ(fresh->transform().childCount(), 1);
  EXPECT_EQ(freshLook->transform().parent(), &fresh->transform());
  EXPECT_EQ(freshLook->transform().childCount(), 0);
  EXPECT_EQ(e.allObjects().size(), 2u);
  EXPECT_EQ(e.FindObjectsOfType<StorageTicker>().size(), 1u);
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(freshLook->GetComponent<StorageTicker>()->updates, 1);
  EXPECT_EQ(e.updateListSize(), 1u);
  EXPECT_EQ(destroyed, 1);  // the old component's hooks never run again
}

TEST(ObjectStorage, SteadySpawningAndDestroyingTakesNoNewBlocks) {
  Engine e(coretest::Config("storage"));
  std::vector<GameObject*> items;
  auto cycle = [&] {
    for (int i = 0; i < 50; ++i) items.push_back(MakeItem("Item"));
    e.Step(coretest::kFrameDt);
    // Destroyed in another order than made, a few at a time and a child on its own.
    for (size_t i = 0; i < items.size(); i += 2) Object::Destroy(items[i]);
    e.Step(coretest::kFrameDt);
    for (size_t i = 1; i < items.size(); i += 2)
      Object::Destroy(items[i]->transform().GetChild(0)->gameObject().GetComponent<StorageTicker>());
    e.Step(coretest::kFrameDt);
    for (size_t i = 1; i < items.size(); i += 2) Object::Destroy(items[i]);
    e.Step(coretest::kFrameDt);
    items.clear();
  };
  cycle();
  const ObjectStorageStats warm = GetObjectStorageStats();
  for (int n = 0; n < 20; ++n) cycle();
  EXPECT_EQ(GetObjectStorageStats().heapBlocks, warm.heapBlocks);
  EXPECT_EQ(GetObjectStorageStats().liveBlocks, warm.liveBlocks);
  EXPECT_TRUE(e.allObjects().empty());
}

// Storage reserved at load: the items made afterwards, up to the number reserved, take nothing
// from the heap; what was free already counts toward the reservation.
TEST(ObjectStorage, ReservedStorageServesTheItemsToComeWithoutTheHeap) {
  Engine e(coretest::Config("storage"));
  e.ReserveObjects(2 * 100, 100, sizeof(StorageTicker));
  const ObjectStorageStats reserved = GetObjectStorageStats();
  e.ReserveObjects(2 * 100, 100, sizeof(StorageTicker));
  EXPECT_EQ(GetObjectStorageStats().heapBlocks, reserved.heapBlocks) << "already free: nothing more taken";
  std::vector<GameObject*> items;
  for (int i = 0; i < 100; ++i) items.push_back(MakeItem("Item"));
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(GetObjectStorageStats().heapBlocks, reserved.heapBlocks);
  // Each item: two objects, a component, and the component list of the object that has one.
  EXPECT_EQ(GetObjectStorageStats().liveBlocks, reserved.liveBlocks + 400);
  // Past what is free, the heap serves again. The pool outlives an engine, so when the tests
  // share one process (the browser build's) an earlier test's blocks may still be free here:
  // the first item to come from the heap may be later than the 101st.
  for (int i = 0; i < 10000 && GetObjectStorageStats().heapBlocks == reserved.heapBlocks; ++i)
    items.push_back(MakeItem("Item"));
  EXPECT_GT(GetObjectStorageStats().heapBlocks, reserved.heapBlocks);
}

// The lists lent to an item: not a pile's long one (spares go to whichever object asks first, so
// a long one kept would serve a one-child item while the next pile grows its own, and level
// after level every spare would grow to the longest list ever seen), nor one so short that the
// item's three children make it grow, a heap allocation per item made.
TEST(ObjectStorage, ListsLentToAnItemNeitherCarryAPilesRoomNorGrow) {
  Engine e(coretest::Config("storage"));
  for (int level = 0; level < 3; ++level) {
    GameObject* pile = GameObject::Create("Pile");
    for (int i = 0; i < 500; ++i) MakeItem("Item")->transform().SetParent(&pile->transform(), false);
    e.Step(coretest::kFrameDt);
    Object::Destroy(pile);
    e.Step(coretest::kFrameDt);
    GameObject* item = MakeItem("Item");
    const void* list = item->transform().children().data();
    for (int i = 0; i < 2; ++i) GameObject::Create("Part")->transform().SetParent(&item->transform(), false);
    EXPECT_EQ(item->transform().children().data(), list) << "level " << level;
    EXPECT_LE(item->transform().children().capacity(), 8u) << "level " << level;
    Object::Destroy(item);
    e.Step(coretest::kFrameDt);
  }
}

// A level reserves its items' storage from a template's own shape: one instance is built asleep
// (none of its hooks run, nothing finds it) and goes at the end of the frame; the instances made
// afterwards, up to the count, take no new blocks; reserving again when they are gone takes none.
TEST(ObjectStorage, ReservedInstancesOfATemplateTakeNoNewBlocks) {
  Engine e(coretest::Config("storage"));
  int awoken = 0;
  struct Waker : Component {
    int* awoken = nullptr;
    void Awake() override {
      if (awoken) ++*awoken;
    }
  };
  Resources::RegisterTemplate("Test/Bundle", [&awoken](GameObject& root) {
    root.AddComponent<Waker>()->awoken = &awoken;
    for (const char* part : {"Money", "Diamond", "HotDog"}) {
      GameObject* child = GameObject::Create(part);
      child->transform().SetParent(&root.transform(), false);
      child->AddComponent<StorageTicker>();
    }
    root.transform().GetChild(0)->gameObject().AddComponent<StorageTicker>();
  });
  const Resources::InstanceCount want{Resources::FindTemplate("Test/Bundle"), 40};
  Resources::ReserveInstances({&want, 1});
  EXPECT_EQ(awoken, 0);
  EXPECT_EQ(e.Find("Bundle"), nullptr);
  e.Step(coretest::kFrameDt);
  EXPECT_TRUE(e.allObjects().empty());
  const ObjectStorageStats reserved = GetObjectStorageStats();

  std::vector<GameObject*> items;
  for (int i = 0; i < 40; ++i) items.push_back(Resources::Instantiate(want.id));
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(awoken, 40);
  EXPECT_EQ(GetObjectStorageStats().heapBlocks, reserved.heapBlocks);
  for (GameObject* g : items) Object::Destroy(g);
  e.Step(coretest::kFrameDt);
  Resources::ReserveInstances({&want, 1});
  e.Step(coretest::kFrameDt);
  EXPECT_EQ(GetObjectStorageStats().heapBlocks, reserved.heapBlocks) << "what is free counts";
  Resources::ClearTemplates();
}

TEST(EngineResources, TemplateIdsAreFoundOnceAndEndWithTheTemplates) {
  Engine e(coretest::Config("res"));
  int built = 0;
  Resources::RegisterTemplate("Test/Deep/Coin", [&](GameObject&) { ++built; });
  const Resources::TemplateId id = Resources::FindTemplate("Test/Deep/Coin");
  ASSERT_TRUE(id);
  EXPECT_FALSE(Resources::FindTemplate("Test/Deep"));
  EXPECT_FALSE(Resources::FindTemplate(""));

  GameObject* a = Resources::Instantiate(id);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), "Coin");
  EXPECT_EQ(built, 1);

  // Registering the path again keeps the id and builds with the new builder.
  Resources::RegisterTemplate("Test/Deep/Coin", [&](GameObject&) { built += 10; });
  EXPECT_EQ(Resources::FindTemplate("Test/Deep/Coin").index, id.index);
  ASSERT_NE(Resources::Instantiate(id), nullptr);
  EXPECT_EQ(built, 11);

  // A builder that registers more templates while it runs.
  Resources::RegisterTemplate("Test/Grower", [&](GameObject& go) {
    for (int i = 0; i < 100; ++i) Resources::RegisterTemplate("Test/More" + std::to_string(i), [](GameObject&) {});
    go.set_tag("grown");
  });
  GameObject* grown = Resources::Instantiate(Resources::FindTemplate("Test/Grower"));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->tag(), "grown");

  // Cleared templates end every id, even when the path comes back.
  Resources::ClearTemplates();
  Resources::RegisterTemplate("Test/Deep/Coin", [&](GameObject&) { ++built; });
  const size_t objects = e.allObjects().size();
  EXPECT_EQ(Resources::Instantiate(id), nullptr);
  EXPECT_EQ(Resources::Instantiate(Resources::TemplateId{}), nullptr);
  EXPECT_EQ(e.allObjects().size(), objects);
  EXPECT_NE(Resources::Instantiate(Resources::FindTemplate("Test/Deep/Coin")), nullptr);
  EXPECT_EQ(built, 12);
  Resources::ClearTemplates();
}

}  // namespace
