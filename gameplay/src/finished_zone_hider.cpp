/*
 * Waits until a node is finished, then disables the meshes and texts on its own object and
 * everything below it, once.
 */
#include "gameplay/finished_zone_hider.h"

#include "engine/game_object.h"
#include "engine/mesh_visual.h"
#include "engine/text.h"
#include "gameplay/node_controller.h"

namespace {

// Only the visuals are disabled, so the objects stay active and their other components keep
// running.
void HideShown(eng::GameObject& go) {
  for (const auto& c : go.components())
    if (dynamic_cast<eng::MeshVisual*>(c.get()) || dynamic_cast<eng::Text*>(c.get())) c->set_enabled(false);
  for (eng::Transform* child : go.transform().children()) HideShown(child->gameObject());
}

}  // namespace

void FinishedZoneHider::Update() {
  const NodeController* n = node.get();
  if (!n || !n->IsFinished()) return;
  HideShown(gameObject());
  // A finished node stays finished: nothing more to watch.
  set_enabled(false);
}
