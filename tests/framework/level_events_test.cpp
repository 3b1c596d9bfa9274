// The level's event buffer: order kept, quiet scopes, the bound of a frame nobody clears, and
// no allocation once warmed up.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "framework/level_events.h"

namespace {

// The buffer is a single shared instance, so events left by one test would be seen by the next; it
// is emptied both before and after each test.
class LevelEventsBuffer : public ::testing::Test {
 protected:
  LevelEventsBuffer() { events.Clear(); }
  ~LevelEventsBuffer() override {
    events.Clear();
    // A test's sink may hold a reference to a local counter, which is gone by now, so the sink is
    // replaced before anything else can log through it.
    eng::Log::SetSink({});
  }
  static LevelEvent Paid(int32_t paid) {
    LevelEvent e;
    e.kind = LevelEventKind::ItemPaid;
    e.paid = paid;
    return e;
  }
  LevelEvents& events = *LevelEvents::GetInstance();
};

TEST_F(LevelEventsBuffer, KeepsTheOrderRaisedUntilCleared) {
  for (int i = 1; i <= 3; ++i) LevelEvents::Add(Paid(i));
  ASSERT_EQ(events.events().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(events.events()[static_cast<size_t>(i)].paid, i + 1);
  events.Clear();
  EXPECT_TRUE(events.events().empty());
}

TEST_F(LevelEventsBuffer, NothingIsRaisedWhileAQuietScopeIsOpenNestedOrNot) {
  {
    LevelEvents::Quiet outer;
    {
      LevelEvents::Quiet inner;
      LevelEvents::Add(Paid(1));
    }
    // The inner scope has closed but the outer one still holds, so 2 is dropped like 1; only 3 is
    // kept.
    LevelEvents::Add(Paid(2));
  }
  LevelEvents::Add(Paid(3));
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].paid, 3);
}

TEST_F(LevelEventsBuffer, AFrameNobodyClearsStopsAtItsBoundWithOneWarning) {
  int warnings = 0;
  eng::Log::SetEnabled(true);
  eng::Log::SetSink([&warnings](eng::LogLevel level, std::string_view) { warnings += level == eng::LogLevel::Warning; });
  // Ten adds past the bound: the size stops at kMaxPerFrame, dropped() reads 10, and the warning
  // comes once, not ten times.
  for (size_t i = 0; i < LevelEvents::kMaxPerFrame + 10; ++i) LevelEvents::Add(Paid(1));
  EXPECT_EQ(events.events().size(), LevelEvents::kMaxPerFrame);
  EXPECT_EQ(events.dropped(), 10u);
  EXPECT_EQ(warnings, 1);
  events.Clear();
  EXPECT_EQ(events.dropped(), 0u);
}

TEST_F(LevelEventsBuffer, ASteadyFrameReusesItsStorage) {
  for (int i = 0; i < 100; ++i) LevelEvents::Add(Paid(i));
  // The first 100 adds have grown the storage; an unchanged address afterwards shows that Clear
  // keeps it for equally full frames.
  const LevelEvent* storage = events.events().data();
  for (int frame = 0; frame < 50; ++frame) {
    events.Clear();
    for (int i = 0; i < 100; ++i) LevelEvents::Add(Paid(i));
    ASSERT_EQ(events.events().data(), storage);
  }
}

}  // namespace
