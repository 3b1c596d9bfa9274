#pragma once
// Takes a paid next-node zone out of sight once its node is finished: its ground marking and
// price label stop showing, so a zone that sells nothing more no longer looks like a target.
// Presentation only: the zone's object, trigger and rules stay as they are. Put on a zone by the
// level file's "hideWhenFinished" key.
#include "engine/component.h"
#include "engine/ref.h"

class NodeController;

class FinishedZoneHider : public eng::Component {
 public:
  eng::Ref<NodeController> node;

  void Update() override;
};
