/*
 * Shows one upgrade row's level and decides what the row offers: the money button, the ad button
 * or the MAX marker. RefreshButton compares the level last given to ReFreshText, so the text must
 * be refreshed before the button.
 */
#include "screens/upgrade_bar.h"

#include <fmt/format.h>

#include "gameplay/level_manager.h"
#include "gameplay/player_controller.h"

namespace {

void Show(const eng::Ref<eng::Button>& button, bool shown) {
  if (eng::Button* b = button.get()) b->gameObject().SetActive(shown);
}

}  // namespace

// Two zeros are only appended for display: a price of 7 reads "700", but 7 is what is compared and
// paid.
std::string UpgradeBar::PriceText(int64_t items) { return fmt::format("{}00", items); }

void UpgradeBar::ReFreshText(int32_t newLevel) {
  level = newLevel;
  eng::Text* label = levelText.get();
  if (label == nullptr) return;
  label->gameObject().SetActive(true);
  label->text = fmt::format("Lv.{}", level);
}

void UpgradeBar::RefreshButton() {
  LevelManager* levelManager = LevelManager::Instance();
  // Without a level manager the top is 0, so a row at level 0 already counts as full.
  const int32_t top = levelManager ? levelManager->maxUpgradeLevel : 0;
  if (level >= top) {
    Show(coinUp, false);
    Show(adsUp, false);
    if (eng::GameObject* marker = max.get()) marker->SetActive(true);
    return;
  }
  const int64_t price = Price();
  PlayerController* player = PlayerController::Instance();
  // No player counts as no money, so a price above 0 leads to the ad button.
  const int32_t money = player ? player->GetMoney() : 0;
  eng::Text* label = costText.get();
  if (money < price) {
    Show(coinUp, false);
    Show(adsUp, true);
    if (label) label->color = kTooDearColor;
    return;
  }
  Show(coinUp, true);
  Show(adsUp, false);
  if (label) {
    label->text = PriceText(price);
    label->color = kAffordableColor;
  }
}

void UpgradeBar::UseMoney() {
  // Called only when the money covers the price, which then fits an int.
  if (PlayerController* player = PlayerController::Instance()) player->UseMoney(static_cast<int>(Price()));
}
