#pragma once
// The upgrade zone: a trigger volume on the ground with a ring that fills while the player
// stands in it. One second of standing opens the upgrade panel, once per visit: the player has
// to step out and back in to open it again. Staff walking through change nothing.
#include <vector>

#include "engine/collider.h"
#include "engine/component.h"
#include "engine/image.h"
#include "engine/ref.h"

class NodeController;

class UpgradeAreaController : public eng::Component {
 public:
  // Seconds of standing that open the panel.
  static constexpr float kOpenSeconds = 1.0f;

  // The ring; its fill amount shows the progress. Set per scene object.
  eng::Ref<eng::Image> circle;
  bool isOpen = false;    // the panel was opened during this visit
  float progress = 0.0f;  // seconds stood in the zone during this visit
  // The level's nodes, handed to the panel (at least one). Set per scene object.
  std::vector<NodeController*> nodes;

 public:
  // Engine hooks; public, as the engine reads which ones a class overrides.
  void OnTriggerStay(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;

 private:
  void SetFill(float amount);
};
