#include "gameplay/ui_manager.h"

void UIManager::UpdateMoney(std::string_view text) {
  if (eng::Text* t = moneyText.get()) t->text.assign(text.data(), text.size());
}
