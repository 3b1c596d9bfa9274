/*
 * Turns the money sources and open pay zones into one intent per call. Decide() refreshes both
 * lists and tries its choices in a fixed order: go on paying, start paying, go on collecting,
 * start collecting, wait. Go() builds the intent and stores its task and key as the commitment,
 * which the next call reads to stay with its target. Stored keys are only compared, never
 * followed, so a target that has vanished is simply not found.
 */
#include "bot/carry_behaviour.h"

#include <fmt/format.h>

#include <algorithm>

namespace bot {

namespace {

float FlatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

const std::string& NameOf(const std::string* name) {
  // A static empty string, so that a reference can be returned for a null name.
  static const std::string kNone;
  return name ? *name : kNone;
}

std::string ZoneLabel(const BotContext& context, const PayZone& z) {
  // Decisions come often, so the text is formatted only when someone wants labels.
  if (!context.labels) return {};
  if (z.kind == PayZone::Kind::Node)
    return fmt::format("pay for the next node after node {} ({}/{})", z.node, z.spend, z.cost);
  if (z.node >= 0)
    return fmt::format("pay node {} area {} {} ({}/{})", z.node, z.area, NameOf(z.name), z.spend, z.cost);
  return fmt::format("pay {} ({}/{})", NameOf(z.name), z.spend, z.cost);
}

std::string SourceLabel(const BotContext& context, const Source& s) {
  if (!context.labels) return {};
  return fmt::format("collect at {} ({} lying)", NameOf(s.name), s.items);
}

}  // namespace

Intent CarryBehaviour::Go(Task task, const void* key, const Place& place, std::string label) {
  // Waiting is stored too: once money drops at that generator, BestSource() favours it through the
  // key.
  commitment_ = {task, key};
  Intent intent;
  intent.kind = Intent::Kind::Walk;
  intent.purpose = task == Task::Pay ? Intent::Purpose::Pay
                   : task == Task::Collect ? Intent::Purpose::Collect
                                           : Intent::Purpose::Wait;
  intent.key = key;
  intent.place = place;
  intent.label = std::move(label);
  return intent;
}

const Source* CarryBehaviour::BestSource(const BotContext& context, int room) const {
  const glm::vec3 here = context.world.playerPosition();
  // The floor avoids a division by zero when the speed is 0.
  const float speed = std::max(context.world.moveSpeed(), 0.1f);
  const float pause = context.world.carrySpeed();
  const Source* best = nullptr;
  float bestScore = 0.0f;
  for (const Source& s : sources_) {
    if (s.items <= 0 || context.IsAvoided(s.key)) continue;
    // Items per second of the trip: walking there and picking them up.
    const float take = static_cast<float>(std::min(s.items, room));
    // With speed 5, pause 0.15, room for 4 and 10 items lying 5 away, take is 4 and seconds is 1 +
    // 0.6 + 0.3 = 1.9, a score of about 2.1. The fixed 0.3 keeps the divisor above zero when the
    // bot already stands there.
    const float seconds = FlatDistance(here, s.place.center) / speed + take * pause + 0.3f;
    float score = take / seconds;
    if (s.key == commitment_.key) score *= 1.25f;  // no flapping between two equal piles
    if (score > bestScore) {
      bestScore = score;
      best = &s;
    }
  }
  return best;
}

const PayZone* CarryBehaviour::Cheapest(const BotContext& context) const {
  const glm::vec3 here = context.world.playerPosition();
  const PayZone* best = nullptr;
  float bestDistance = 0.0f;
  for (const PayZone& z : zones_) {
    if (context.IsAvoided(z.key)) continue;
    const float d = FlatDistance(here, z.place.center);
    // Ranks by remaining(), not by full price; the nearer zone wins a tie.
    if (best == nullptr || z.remaining() < best->remaining() ||
        (z.remaining() == best->remaining() && d < bestDistance)) {
      best = &z;
      bestDistance = d;
    }
  }
  return best;
}

std::optional<Intent> CarryBehaviour::Decide(const BotContext& context) {
  const BotWorld& world = context.world;
  // Refills the lists, so pointers into them from an earlier call must not be kept.
  world.Sources(sources_);
  world.OpenPayZones(zones_);
  const int carried = world.carried();
  const int room = world.carryLimit() - carried;

  auto findZone = [&](const void* key) -> const PayZone* {
    for (const PayZone& z : zones_)
      if (z.key == key && !context.IsAvoided(key)) return &z;
    return nullptr;
  };
  auto findSource = [&](const void* key) -> const Source* {
    for (const Source& s : sources_)
      if (s.key == key && !context.IsAvoided(key)) return &s;
    return nullptr;
  };

  // Paying goes on while there is money and the zone is still open.
  if (commitment_.task == Task::Pay && carried > 0)
    if (const PayZone* z = findZone(commitment_.key)) return Go(Task::Pay, z->key, z->place, ZoneLabel(context, *z));

  const PayZone* cheapest = Cheapest(context);
  // best is null both when the stack is full and when no usable pile has items.
  const Source* best = room > 0 ? BestSource(context, room) : nullptr;
  // Carrying 8 with 8 remaining pays at once, even with room left; carrying 5 keeps collecting
  // while there is room and a pile.
  if (cheapest != nullptr && carried > 0 && (room <= 0 || best == nullptr || carried >= cheapest->remaining()))
    return Go(Task::Pay, cheapest->key, cheapest->place, ZoneLabel(context, *cheapest));

  // A pile is worked until it is empty.
  if (commitment_.task == Task::Collect && room > 0)
    if (const Source* s = findSource(commitment_.key); s != nullptr && s->items > 0)
      return Go(Task::Collect, s->key, s->place, SourceLabel(context, *s));
  if (best != nullptr)
    return Go(Task::Collect, best->key, best->place, SourceLabel(context, *best));

  // Nothing lies anywhere: wait where money comes fastest.
  if (room > 0) {
    // Empty generators qualify here, as Sources() lists them with 0 items. On equal speed the
    // first one stays.
    const Source* fastest = nullptr;
    for (const Source& s : sources_)
      if (s.kind == Source::Kind::Generator && s.creatSpeed > 0 && !context.IsAvoided(s.key) &&
          (fastest == nullptr || s.creatSpeed > fastest->creatSpeed))
        fastest = &s;
    if (fastest != nullptr) return Go(Task::Wait, fastest->key, fastest->place, context.labels ? fmt::format("wait at {}", NameOf(fastest->name)) : std::string());
  }
  // Forgets the target, so that an old key gets no preference later.
  commitment_ = {};
  return std::nullopt;
}

bool CarryBehaviour::HasWork(const BotContext& context) const {
  // Fills scratch_ rather than zones_, which leaves the list of the last Decide() intact. Avoided
  // zones still count as work.
  context.world.OpenPayZones(scratch_);
  return !scratch_.empty();
}

}  // namespace bot
