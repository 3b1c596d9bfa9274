/*
 * Checks when two Action values count as equal and how ActionList runs and removes them. Bound
 * methods count their calls in the Target they hit, while Free counts in the global g_calls, which
 * a test zeroes before its list runs.
 */
#include <gtest/gtest.h>

#include "framework/action.h"

namespace {

int g_calls = 0;
void Free() { ++g_calls; }

struct Target {
  int calls = 0;
  void Hit() { ++calls; }
  void Other() {}
};

TEST(ActionTest, IdentityFollowsCopiesBindingsAndFunctions) {
  Target t, u;
  Action<> lambda = [] {};
  Action<> copy = lambda;
  struct Row {
    const char* what;
    Action<> a, b;
    bool equal;
  };
  // Equality follows where an action came from, not what it does: two lambdas with the same empty
  // body differ, while separate bindings of one object and method are equal.
  const Row rows[] = {
      {"copies of one action", lambda, copy, true},
      {"two actions of alike lambdas", Action<>([] {}), Action<>([] {}), false},
      {"one object and method", Action<>::Bind(&t, &Target::Hit), Action<>::Bind(&t, &Target::Hit), true},
      {"another object", Action<>::Bind(&t, &Target::Hit), Action<>::Bind(&u, &Target::Hit), false},
      {"another method", Action<>::Bind(&t, &Target::Hit), Action<>::Bind(&t, &Target::Other), false},
      {"one plain function", Action<>(&Free), Action<>(&Free), true},
      {"empty and set", Action<>(), lambda, false},
      {"two empties", Action<>(), Action<>(nullptr), true},
  };
  for (const Row& r : rows) EXPECT_EQ(r.a == r.b, r.equal) << r.what;
}

TEST(ActionTest, ListInvokesInOrderAndEmptyActionIsHarmless) {
  Target t;
  ActionList<> list;
  list.Add(Action<>::Bind(&t, &Target::Hit));
  list.Add(Action<>(&Free));
  list.Add(Action<>());
  g_calls = 0;
  list.Invoke();
  EXPECT_EQ(t.calls, 1);
  EXPECT_EQ(g_calls, 1);
  EXPECT_TRUE(list.Remove(Action<>(&Free)));
  EXPECT_FALSE(list.Remove(Action<>(&Free)));
  EXPECT_EQ(list.size(), 2u);
}

TEST(ActionTest, NestedDispatchOfOneListSeesItsOwnSnapshot) {
  ActionList<> list;
  int depth = 0;
  int calls = 0;
  list.Add([&] {
    ++calls;
    // depth is raised before the inner Invoke, so the nested run sees 1 and stops, giving two
    // calls.
    if (depth++ == 0) list.Invoke();
  });
  list.Invoke();
  EXPECT_EQ(calls, 2);
}

}  // namespace
