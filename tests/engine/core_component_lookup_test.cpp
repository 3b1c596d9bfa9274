// Looking components up by type gives what dynamic_cast would, for every pair of classes and
// however often it is asked, with each answer learnt once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_test_util.h"
#include "engine/collider.h"
#include "engine/engine.h"

using namespace eng;

// A named namespace: its class names stay apart from other tests' in a unity build.
namespace component_lookup_test {

class Shape : public Component {};
class Round : public Shape {};
class Ball : public Round {};
class Flat : public Shape {};
class Loner : public Component {};
// An interface beside Component.
class Named {
 public:
  virtual ~Named() = default;
  virtual std::string label() const = 0;
};
class Tag : public Component, public Named {
 public:
  std::string label() const override { return "tag"; }
};
// The interface further from the Component part than in Tag.
class Padded : public Component {
 public:
  double pad[5] = {};
};
class WideTag : public Padded, public Named {
 public:
  std::string label() const override { return "wide"; }
};

template <class T>
std::vector<bool> Matches(const std::vector<Component*>& all) {
  std::vector<bool> out;
  for (Component* c : all) out.push_back(ComponentAs<T>(c) != nullptr);
  return out;
}

TEST(ComponentLookup, EveryPairOfClassesAnswersAsTheRuntimeTypeSystemDoes) {
  Engine e(coretest::Config("lookup"));
  std::vector<Component*> all;
  // Two objects of each class: the second asks what the first taught.
  for (int round = 0; round < 2; ++round) {
    GameObject* go = GameObject::Create("o");
    all.push_back(go->AddComponent<Shape>());
    all.push_back(go->AddComponent<Round>());
    all.push_back(go->AddComponent<Ball>());
    all.push_back(go->AddComponent<Flat>());
    all.push_back(go->AddComponent<Loner>());
    all.push_back(go->AddComponent<Tag>());
    all.push_back(go->AddComponent<BoxCollider>());
    all.push_back(go->AddComponent<WideTag>());
  }
  auto truth = [&](auto* probe) {
    using T = std::remove_pointer_t<decltype(probe)>;
    std::vector<bool> out;
    for (Component* c : all) out.push_back(dynamic_cast<T*>(c) != nullptr);
    return out;
  };
  for (int ask = 0; ask < 2; ++ask) {
    EXPECT_EQ(Matches<Shape>(all), truth(static_cast<Shape*>(nullptr)));
    EXPECT_EQ(Matches<Round>(all), truth(static_cast<Round*>(nullptr)));
    EXPECT_EQ(Matches<Ball>(all), truth(static_cast<Ball*>(nullptr)));
    EXPECT_EQ(Matches<Flat>(all), truth(static_cast<Flat*>(nullptr)));
    EXPECT_EQ(Matches<Loner>(all), truth(static_cast<Loner*>(nullptr)));
    EXPECT_EQ(Matches<Collider>(all), truth(static_cast<Collider*>(nullptr)));
    EXPECT_EQ(Matches<Named>(all), truth(static_cast<Named*>(nullptr)));
    EXPECT_EQ(Matches<const Round>(all), truth(static_cast<const Round*>(nullptr)));
  }
  // The interface part itself, not only a yes: each class keeps its own distance to it.
  for (int ask = 0; ask < 2; ++ask)
    for (Component* c : all) EXPECT_EQ(ComponentAs<Named>(c), dynamic_cast<Named*>(c));
  EXPECT_EQ(ComponentAs<Named>(all[5])->label(), "tag");
  EXPECT_EQ(ComponentAs<const Named>(all[7])->label(), "wide");
  EXPECT_EQ(ComponentAs<Component>(all[4]), all[4]);
}

TEST(ComponentLookup, GettersFindTheFirstOfAKindInAttachOrderAndSkipThoseGoing) {
  Engine e(coretest::Config("lookup"));
  GameObject* go = GameObject::Create("o");
  auto* flat = go->AddComponent<Flat>();
  auto* ball = go->AddComponent<Ball>();
  auto* round = go->AddComponent<Round>();
  EXPECT_EQ(go->GetComponent<Shape>(), flat);
  EXPECT_EQ(go->GetComponent<Round>(), ball);
  EXPECT_EQ(go->GetComponents<Round>(), (std::vector<Round*>{ball, round}));
  EXPECT_EQ(go->GetComponent<Loner>(), nullptr);
  Object::Destroy(ball);  // still there until the frame ends, but no longer found
  EXPECT_EQ(go->GetComponent<Round>(), round);
  EXPECT_EQ(go->GetComponents<Shape>(), (std::vector<Shape*>{flat, round}));
}

}  // namespace component_lookup_test
