/*
 * Exercises the cycle of pushing objects into PoolMgr under a key and taking them back. A pushed
 * object is switched off and parented to a bucket under the POOL root; a take hands back the
 * oldest one, active and without a parent, and an empty bucket falls back to the template of that
 * name. The manager is shared, so the fixture clears its records before and after each test.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "framework/pool_mgr.h"
#include "framework_fixture.h"

namespace {

class PoolMgrTest : public fwtest::EngineTest {
 protected:
  void SetUp() override {
    UseScenes();
    pool().Clear();
    // The height of 2 marks an object as built by this template, so a fresh coin can be told from
    // a pushed one by its position.
    eng::Resources::RegisterTemplate("Items/Coin", [](eng::GameObject& go) {
      go.transform().SetLocalPosition({0, 2, 0});
    });
  }
  void TearDown() override {
    pool().Clear();
    eng::Resources::ClearTemplates();
  }
  PoolMgr& pool() { return *PoolMgr::GetInstance(); }
};

TEST_F(PoolMgrTest, FirstPushMakesPoolRootAndBucketNamedAfterTheObject) {
  auto* coin = eng::GameObject::Create("Coin");
  pool().PushObj("anything", coin);

  eng::GameObject* root = engine.FindSceneRoot("POOL");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(pool().PoolObj.get(), root);
  ASSERT_EQ(root->transform().childCount(), 1);
  eng::GameObject& bucket = root->transform().GetChild(0)->gameObject();
  // The bucket is named after the pushed object while the map entry uses the key, so the two may
  // differ, as "Coin" and "anything" do here.
  EXPECT_EQ(bucket.name(), "pool:Coin");
  EXPECT_EQ(pool().Pool.at("anything").fatherObj.get(), &bucket);
  EXPECT_EQ(coin->transform().parent(), &bucket.transform());
  EXPECT_FALSE(coin->activeSelf());
}

TEST_F(PoolMgrTest, TakesComeBackOldestFirstThenFromTheTemplate) {
  auto* a = eng::GameObject::Create("Coin");
  auto* b = eng::GameObject::Create("Coin");
  // Set before the push to show that the world position is kept both on the way into the bucket
  // and on the way out.
  a->transform().SetPosition({1, 2, 3});
  pool().PushObj("Items/Coin", a);
  pool().PushObj("Items/Coin", b);
  EXPECT_EQ(CountObjectsNamed("POOL"), 1);
  EXPECT_EQ(pool().Pool.size(), 1u);
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));

  eng::GameObject* first = pool().GetObj("Items/Coin");
  EXPECT_EQ(first, a);
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(a->scene(), &eng::SceneManager::GetActiveScene());
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(pool().Pool.at("Items/Coin").SubPoolList.size(), 1u);

  EXPECT_EQ(pool().GetObj("Items/Coin"), b);
  EXPECT_TRUE(pool().Pool.at("Items/Coin").SubPoolList.empty());

  eng::GameObject* fresh = pool().GetObj("Items/Coin");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, a);
  EXPECT_NE(fresh, b);
  EXPECT_EQ(fresh->name(), "Items/Coin");
  EXPECT_EQ(fresh->transform().position(), glm::vec3(0, 2, 0));  // built by the template
  EXPECT_TRUE(pool().Pool.at("Items/Coin").SubPoolList.empty());  // not registered anywhere
}

TEST_F(PoolMgrTest, NameWithoutTemplateIsReportedAndGivesNothing) {
  EXPECT_EQ(pool().GetObj("Items/Nothing"), nullptr);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].level, eng::LogLevel::Error);
}

TEST_F(PoolMgrTest, ClearForgetsWithoutDestroying) {
  auto* coin = eng::GameObject::Create("Coin");
  pool().PushObj("Items/Coin", coin);
  pool().Clear();
  // Destroy takes effect at the end of a frame, so a frame has to pass before the counts below can
  // prove that nothing was destroyed.
  Step();
  EXPECT_TRUE(pool().Pool.empty());
  EXPECT_FALSE(pool().PoolObj);
  EXPECT_EQ(CountObjectsNamed("POOL"), 1);
  EXPECT_EQ(CountObjectsNamed("Coin"), 1);

  pool().PushObj("Items/Coin", eng::GameObject::Create("Coin"));
  EXPECT_EQ(CountObjectsNamed("POOL"), 2);  // a fresh root for the next push
}

TEST_F(PoolMgrTest, PushAfterASceneSwitchWithoutClearStartsAfresh) {
  pool().PushObj("Items/Coin", eng::GameObject::Create("Coin"));
  eng::SceneManager::LoadScene("B");
  // The pool root belongs to scene A and goes with it, which empties PoolObj although Clear was
  // not called.
  Step();
  EXPECT_FALSE(pool().PoolObj);

  auto* coin = eng::GameObject::Create("Coin");
  pool().PushObj("Items/Coin", coin);
  ASSERT_TRUE(pool().PoolObj);
  EXPECT_EQ(pool().PoolObj->scene()->name(), "B");
  EXPECT_EQ(coin->transform().parent()->gameObject().name(), "pool:Coin");
  // The coin lost with A was pushed earlier under the same key. Getting the new one shows that the
  // dead entry does not come out first.
  EXPECT_EQ(pool().GetObj("Items/Coin"), coin);
}

}  // namespace
