#pragma once
#include "framework/single_mono.h"

// Sample user of SingleMono.
class PlayerMono : public SingleMono<PlayerMono> {
 protected:
  void Start() override;
};
