/*
 * Tests EventCenter, which keeps an ordered list of listeners per key in two separate tables:
 * eventDicNoPara for listeners without an argument, eventDic for those that take a std::any. The
 * listener's type picks the table when adding, and the presence of an argument picks it when
 * triggering. The center is a single shared instance, so the fixture empties it around each test,
 * and listeners record their runs in calls.
 */
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/event_center.h"

namespace {

constexpr auto kKey = static_cast<EventTypes>(1);
constexpr auto kOtherKey = static_cast<EventTypes>(2);

class EventCenterTest : public ::testing::Test {
 protected:
  void SetUp() override { center().Clear(); }
  // Listeners capture the fixture, which is gone after the test, so none may stay in the shared
  // center.
  void TearDown() override { center().Clear(); }
  EventCenter& center() { return *EventCenter::GetInstance(); }
  std::vector<std::string> calls;
};

TEST_F(EventCenterTest, ListenerAddedTwiceRunsTwiceAndIsRemovedOneAtATime) {
  // Kept in a variable so that adding and removing use the same listener.
  EventCenter::NoParaListener a = [this] { calls.push_back("a"); };
  center().AddEventListener(kKey, a);
  center().AddEventListener(kKey, a);
  center().EventTrigger(kKey);
  EXPECT_EQ(calls.size(), 2u);

  calls.clear();
  center().RemoveEventListener(kKey, a);
  center().EventTrigger(kKey);
  EXPECT_EQ(calls.size(), 1u);

  calls.clear();
  center().RemoveEventListener(kKey, a);
  center().RemoveEventListener(kKey, a);  // no longer there: ignored
  center().EventTrigger(kKey);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(center().eventDicNoPara.count(kKey), 1u);  // an emptied key stays
}

TEST_F(EventCenterTest, TablesWithAndWithoutArgumentNeverCross) {
  // Naming the listener type selects the overload, and with it the table.
  center().AddEventListener(kKey, EventCenter::Listener([this](const std::any& info) {
                              calls.push_back("arg:" + std::any_cast<std::string>(info));
                            }));
  center().AddEventListener(kKey, EventCenter::NoParaListener([this] { calls.push_back("none"); }));
  // The argument must be a std::string: any_cast needs the exact type and would throw on the const
  // char* of a bare literal.
  center().EventTrigger(kKey, std::string("x"));
  EXPECT_EQ(calls, std::vector<std::string>{"arg:x"});
  calls.clear();
  center().EventTrigger(kKey);
  EXPECT_EQ(calls, std::vector<std::string>{"none"});
}

TEST_F(EventCenterTest, ListenersRunInTheOrderAddedWithTheTriggerArgument) {
  for (std::string tag : {"1", "2", "3"})
    center().AddEventListener(kKey, EventCenter::Listener([this, tag](const std::any& info) {
                                calls.push_back(tag + "=" + std::to_string(std::any_cast<int>(info)));
                              }));
  center().EventTrigger(kKey, 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"1=7", "2=7", "3=7"}));
}

TEST_F(EventCenterTest, UnknownKeysAndRemovalsOfUnknownKeysDoNothing) {
  center().RemoveEventListener(kOtherKey, EventCenter::NoParaListener([] {}));
  center().EventTrigger(kOtherKey);
  center().EventTrigger(kOtherKey, 1);
  // Looking up an unknown key must not create an entry for it, unlike a key that once had
  // listeners and stays when emptied.
  EXPECT_TRUE(center().eventDic.empty());
  EXPECT_TRUE(center().eventDicNoPara.empty());
}

TEST_F(EventCenterTest, ThrowingListenerStopsTheRestAndReachesTheCaller) {
  center().AddEventListener(kKey, EventCenter::NoParaListener([this] { calls.push_back("first"); }));
  center().AddEventListener(kKey, EventCenter::NoParaListener([] { throw std::runtime_error("boom"); }));
  center().AddEventListener(kKey, EventCenter::NoParaListener([this] { calls.push_back("third"); }));
  // The exception passes through EventTrigger, so the third listener is skipped while the first
  // one's effect remains.
  EXPECT_THROW(center().EventTrigger(kKey), std::runtime_error);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST_F(EventCenterTest, ListenerMayClearTheCenterDuringATrigger) {
  center().AddEventListener(kKey, EventCenter::NoParaListener([this] {
                              calls.push_back("clear");
                              // This drops the listener that is running right now, so the trigger
                              // has to work from a list that Clear cannot touch. The clearing
                              // shows from the next trigger on.
                              center().Clear();
                            }));
  center().AddEventListener(kKey, EventCenter::NoParaListener([this] { calls.push_back("next"); }));
  center().EventTrigger(kKey);
  EXPECT_EQ(calls, (std::vector<std::string>{"clear", "next"}));  // this trigger's list as it stood
  calls.clear();
  center().EventTrigger(kKey);
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventCenterTest, ClearEmptiesBothTables) {
  center().AddEventListener(kKey, EventCenter::NoParaListener([this] { calls.push_back("none"); }));
  center().AddEventListener(kKey, EventCenter::Listener([this](const std::any&) { calls.push_back("arg"); }));
  center().Clear();
  center().EventTrigger(kKey);
  // 0 is passed as an argument, so this reaches the other table; both calls are needed to cover
  // the two.
  center().EventTrigger(kKey, 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(center().eventDic.empty());
  EXPECT_TRUE(center().eventDicNoPara.empty());
}

}  // namespace
