#pragma once

// A mission of the guide. Once the guide starts the mission, this runs every frame: the mission
// decides what it waits for and when it is done.
class IMissionBase {
 public:
  virtual ~IMissionBase() = default;
  virtual void MissionStartListener() = 0;
};
