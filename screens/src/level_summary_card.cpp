/*
 * Keeps a level's running figures and shows them as four lines on the next-level screen. Build
 * starts the clock and makes the hidden card, Read adds up payments from the event stream, and a
 * finish event makes Finish count areas and helpers, fill the lines and reveal the card.
 */
#include "screens/level_summary_card.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/game_object.h"
#include "engine/rect_transform.h"
#include "gameplay/area_controller.h"
#include "gameplay/level_manager.h"
#include "gameplay/node_controller.h"
#include "ui_build.h"

namespace {

// 65900 as "65,900".
std::string Grouped(int64_t value) {
  std::string digits = fmt::format("{}", value < 0 ? -value : value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits remains: in 65900 that is at i = 2, with
    // three left. The i > 0 test keeps 100 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return value < 0 ? "-" + out : out;
}

}  // namespace

std::string LevelSummaryCard::TimeLine(double seconds) {
  // Negative, infinite or NaN times become 0 before the cast, which is undefined for values that
  // do not fit. Fractions are dropped, so 125.9 gives "Time 2:05"; an hour reads 60:00.
  const int64_t whole = std::isfinite(seconds) && seconds > 0 ? static_cast<int64_t>(seconds) : 0;
  return fmt::format("Time {}:{:02}", whole / 60, whole % 60);
}

// An item counts as $100, so 659 items read as $65,900.
std::string LevelSummaryCard::MoneyLine(int64_t items) { return "Money paid in $" + Grouped(items * 100); }

std::string LevelSummaryCard::BuildingsLine(int bought, int areas) {
  return fmt::format("Buildings {} of {}", bought, areas);
}

std::string LevelSummaryCard::HelpersLine(int helpers) { return fmt::format("Helpers {}", helpers); }

void LevelSummaryCard::Build(eng::GameObject& nextLevelScreen, double now) {
  startedAt_ = now;
  figures_ = Figures{};
  // The title moves up to make room between it and the button.
  if (eng::Transform* title = nextLevelScreen.transform().Find("Title"))
    if (auto* rect = title->gameObject().GetComponent<eng::RectTransform>()) rect->SetAnchor({0.5f, 0.73f});
  eng::GameObject* card = ui_build::Child(nextLevelScreen, "SummaryCard");
  ui_build::Widget(*card, {0.5f, 0.585f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 160.0f});
  ui_build::Fill(*card, {0.12f, 0.14f, 0.2f, 0.9f}, /*takesPointer=*/false)->sprite = "rounded";
  for (int i = 0; i < 4; ++i) {
    eng::GameObject* line = ui_build::Child(*card, "Line");
    // Lines start 14 below the top edge and step by 34, so the fourth ends at 150 of the card's
    // 160.
    ui_build::Widget(*line, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -14.0f - 34.0f * static_cast<float>(i)}, {360.0f, 34.0f});
    lines_[i] = ui_build::Label(*line, "", 26.0f);
  }
  card->SetActive(false);
  card_ = card;
}

void LevelSummaryCard::Read(std::span<const LevelEvent> events, const LevelManager* level, double now) {
  // Events that arrive before Build are ignored.
  if (!card_) return;
  for (const LevelEvent& e : events) {
    // Events are taken in order, so a payment listed after the finish is missing from the text
    // shown.
    if (e.kind == LevelEventKind::ItemPaid) figures_.itemsPaid += e.amount;
    if (e.kind == LevelEventKind::LevelFinished) Finish(level, now);
  }
}

void LevelSummaryCard::Finish(const LevelManager* level, double now) {
  figures_.seconds = now - startedAt_;
  // Counted afresh, so a second finish does not double them; a null level leaves all three at
  // zero.
  figures_.buildings = figures_.areas = figures_.helpers = 0;
  if (level != nullptr)
    for (const auto& n : level->nodeControllers)
      if (const NodeController* node = n.get()) {
        for (const auto& a : node->areas)
          if (const AreaController* area = a.get()) {
            ++figures_.areas;
            if (area->IsBought()) ++figures_.buildings;
          }
        figures_.helpers += node->hires;  // a helper handed on to the next node counts once
      }
  const std::string texts[4] = {TimeLine(figures_.seconds), MoneyLine(figures_.itemsPaid),
                                BuildingsLine(figures_.buildings, figures_.areas), HelpersLine(figures_.helpers)};
  for (int i = 0; i < 4; ++i)
    if (eng::Text* t = lines_[i].get()) t->text = texts[i];
  if (eng::GameObject* card = card_.get()) card->SetActive(true);
}
