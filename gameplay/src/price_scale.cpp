/*
 * Multiplies a level's positive prices in place by one factor, so repeated calls compound.
 */
#include "gameplay/price_scale.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t Scaled(int32_t price, float scale) {
  if (price <= 0) return price;
  const double scaled = std::round(static_cast<double>(price) * static_cast<double>(scale));
  // A positive price stays at least 1: 3 at scale 0.1 rounds to 0, then becomes 1. The upper bound
  // fits int32_t, whose maximum is 2147483647.
  return static_cast<int32_t>(std::clamp(scaled, 1.0, 2.0e9));
}

}  // namespace

void ScalePrices(LevelDef& def, float scale) {
  if (scale == 1.0f) return;
  for (NodeDef& node : def.nodes) {
    node.nodeBase = Scaled(node.nodeBase, scale);
    node.nextNodeCost = Scaled(node.nextNodeCost, scale);
    for (AreaDef& area : node.areas) area.payZone.cost = Scaled(area.payZone.cost, scale);
  }
  def.upgradeRows.moveSpeed = Scaled(def.upgradeRows.moveSpeed, scale);
  def.upgradeRows.collectSpeed = Scaled(def.upgradeRows.collectSpeed, scale);
  def.upgradeRows.carry = Scaled(def.upgradeRows.carry, scale);
}
