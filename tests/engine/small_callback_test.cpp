/*
 * Tests a holder for callables without arguments: what it owns, when it destroys it, and which
 * callables leave it empty. Tracked counts its living instances in a shared counter, so the checks
 * can follow the stored object through moves, replacement and scope end.
 */
#include "engine/small_callback.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

using eng::SmallCallback;

// Counts its live copies, so a callback destroyed twice or never shows.
struct Tracked {
  std::shared_ptr<int> live;
  int* calls;
  Tracked(std::shared_ptr<int> l, int* c) : live(std::move(l)), calls(c) { ++*live; }
  // Copies the pointer instead of moving it, because the moved-from object is still destroyed and
  // its destructor decrements the counter through live.
  Tracked(Tracked&& o) noexcept : live(o.live), calls(o.calls) { ++*live; }
  Tracked(const Tracked&) = delete;
  ~Tracked() { --*live; }
  void operator()() const { ++*calls; }
};

TEST(SmallCallback, HoldsMovesAndDestroysItsCallableExactlyOnce) {
  auto live = std::make_shared<int>(0);
  int calls = 0;
  {
    SmallCallback a = Tracked(live, &calls);
    EXPECT_EQ(*live, 1);
    a();
    EXPECT_EQ(calls, 1);

    SmallCallback b = std::move(a);
    EXPECT_FALSE(a);
    a();  // empty: nothing happens
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(b);
    b();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(*live, 1);

    b = Tracked(live, &calls);  // the old one goes
    EXPECT_EQ(*live, 1);
    b = nullptr;
    EXPECT_EQ(*live, 0);
    // Left full, so the end of the block tests the destructor too.
    b = Tracked(live, &calls);
  }
  EXPECT_EQ(*live, 0);
}

TEST(SmallCallback, TakesWhatFitsAndStaysEmptyForEmptyCallables) {
  int sum = 0;
  std::array<int, 10> big{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // 40 bytes by value, with a pointer
  SmallCallback full = [big, &sum] {
    for (int v : big) sum += v;
  };
  full();
  EXPECT_EQ(sum, 55);

  SmallCallback fromFunction = std::function<void()>([&sum] { sum = -1; });
  fromFunction();
  EXPECT_EQ(sum, -1);
  EXPECT_FALSE(SmallCallback(std::function<void()>()));
  void (*none)() = nullptr;
  EXPECT_FALSE(SmallCallback(none));
  EXPECT_FALSE(SmallCallback());
}

}  // namespace
