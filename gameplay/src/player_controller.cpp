#include "gameplay/player_controller.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale>

#include "engine/time.h"
#include "engine/transform.h"
#include "framework/level_events.h"
#include "gameplay/joystick.h"
#include "gameplay/level_manager.h"
#include "gameplay/ui_manager.h"

namespace {

constexpr float kZeroSq = 1e-10f;
// Keeps the character pressed onto the ground whatever the input.
constexpr float kDownward = -1000.0f;

// Labels are made at every pick-up and payment: built in place, without a format string.
void AppendInteger(std::string& out, int64_t v) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  out.append(digits, end);
}

// Appends v / 10 with exactly one decimal digit, exact for every integer (no binary rounding),
// with the decimal separator `point` and no digit grouping.
void AppendTenths(std::string& out, int32_t v, char point) {
  const int64_t a = std::llabs(static_cast<int64_t>(v));
  if (v < 0) out += '-';
  AppendInteger(out, a / 10);
  out += point;
  out += static_cast<char>('0' + a % 10);
}

// The current locale's decimal separator, looked up once per label.
char DecimalPoint() { return std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(); }

}  // namespace

std::string PlayerController::MoneyText(int32_t c, int32_t m) {
  const char point = DecimalPoint();
  std::string out;
  out.reserve(32);
  if (c < 10) {
    AppendInteger(out, c);
    out += "00/";
  } else {
    AppendTenths(out, c, point);
    out += "k/";
  }
  AppendTenths(out, m, point);
  out += 'k';
  return out;
}

std::string PlayerController::PutDownMoneyText(int32_t c, int32_t m) {
  if (c != 0) return MoneyText(c, m);
  std::string out = "0/";
  AppendTenths(out, m, DecimalPoint());
  out += 'k';
  return out;
}

void PlayerController::Awake() {
  SceneSingleton<PlayerController>::Awake();
  // The walk blend switches by routine name; defining again (a lookup re-runs this) replaces.
  DefineRoutine("StartWalk", [this] { return StartWalk(); });
  DefineRoutine("StopWalk", [this] { return StopWalk(); });
}

void PlayerController::Update() { Move(); }

// --- Carrying -----------------------------------------------------------------------------------

bool PlayerController::Max(ItemType itemType) {
  switch (itemType) {
    case ItemType::Money:
      return static_cast<int64_t>(moneyStack.size()) >= moneyMax;
    case ItemType::Diamond:
      return static_cast<int64_t>(diamondStack.size()) >= diamondMax;
    case ItemType::HotDog:
      return static_cast<int64_t>(hotDogStack.size()) >= hotDogMax;
  }
  return true;
}

bool PlayerController::Empty(ItemType itemType) {
  switch (itemType) {
    case ItemType::Money:
      return moneyStack.empty();
    case ItemType::Diamond:
      return diamondStack.empty();
    case ItemType::HotDog:
      return hotDogStack.empty();
  }
  return true;
}

void PlayerController::PickUp(ItemType itemType, eng::Transform* item) {
  if (itemType != ItemType::Money || item == nullptr) return;
  carrying::FlyOnto(*item, carryMoney, moneyStack.size());
  // Counts as carried while still in flight.
  moneyStack.emplace_back(&item->gameObject());
  RefreshMoneyText(MoneyText(GetMoney(), moneyMax));
  LevelEvent event;
  event.kind = LevelEventKind::ItemPicked;
  event.by = EventCarrier::Player;
  event.amount = 1;
  event.source = this;
  event.at = transform().position();
  LevelEvents::Add(event);
}

eng::Transform* PlayerController::PutDown(ItemType itemType) {
  switch (itemType) {
    case ItemType::HotDog:
      return carrying::Pop(hotDogStack);
    case ItemType::Diamond:
      return carrying::Pop(diamondStack);
    case ItemType::Money:
      // Callers test Empty first; an empty stack is left alone, label included.
      if (moneyStack.empty()) return nullptr;
      RefreshMoneyText(PutDownMoneyText(GetMoney() - 1, moneyMax));
      return carrying::Pop(moneyStack);
  }
  return nullptr;
}

void PlayerController::UseMoney(int n) {
  // More than is carried is outside the contract; it stops at an empty stack.
  for (int i = 0; i < n && !moneyStack.empty(); ++i) {
    eng::GameObject* go = moneyStack.back().get();
    moneyStack.pop_back();
    eng::Object::Destroy(go);
  }
  RefreshMoneyText(MoneyText(GetMoney(), moneyMax));
}

int32_t PlayerController::CarryLimitFor(int level) {
  // In 64 bits and saturated, so that no level can wrap the limit round to a negative one.
  const int64_t limit = 50 + 30 * static_cast<int64_t>(level);
  return static_cast<int32_t>(std::clamp<int64_t>(limit, 0, std::numeric_limits<int32_t>::max()));
}

void PlayerController::UpgradeMoneyCarry(int level) {
  moneyMax = CarryLimitFor(level);
  RefreshMoneyText(MoneyText(GetMoney(), moneyMax));
}

void PlayerController::RefreshMoneyText(const std::string& text) {
  if (UIManager* ui = UIManager::Instance()) ui->UpdateMoney(text);
}

// --- Movement -----------------------------------------------------------------------------------

void PlayerController::Move() {
  const glm::vec2 v = canMove ? Joystick::direction : glm::vec2(0.0f);
  ChangeWalkingState(glm::dot(v, v) >= kZeroSq);
  moveDirection = glm::vec3(v.x, 0.0f, v.y);
  if (glm::dot(moveDirection, moveDirection) >= kZeroSq)
    transform().SetRotation(eng::LookRotation(moveDirection, glm::vec3(0.0f, 1.0f, 0.0f)));
  moveDirection.y += kDownward;
  LevelManager* level = LevelManager::Instance();
  const float speed = level ? level->moveSpeed : 0.0f;
  if (eng::CharacterController* cc = controller.get()) cc->Move(moveDirection * speed * eng::Time::deltaTime());
}

void PlayerController::ChangeWalkingState(bool walking) {
  if (walking == isWalking) return;
  isWalking = walking;
  if (walking) {
    StopRoutine("StopWalk");
    StartRoutine("StartWalk");
  } else {
    StopRoutine("StartWalk");
    StartRoutine("StopWalk");
  }
}

eng::Routine PlayerController::StartWalk() { return carrying::BlendWalk(aniSpeed, animator, true); }

eng::Routine PlayerController::StopWalk() { return carrying::BlendWalk(aniSpeed, animator, false); }
