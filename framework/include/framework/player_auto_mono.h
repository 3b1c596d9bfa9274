#pragma once
#include "framework/single_auto_mono.h"

// Sample user of SingleAutoMono.
class PlayerAutoMono : public SingleAutoMono<PlayerAutoMono> {
 protected:
  void Start() override;
};
