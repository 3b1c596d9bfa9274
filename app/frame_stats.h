#pragma once
// Frame times of a benchmark run, summed up the same way by every front-end.
#include <cstddef>
#include <vector>

namespace app {

struct FrameStats {
  size_t frames = 0;
  double meanMs = 0;
  double p99Ms = 0;  // the frame time 99 % of the frames stay within
  double fps = 0;    // frames over their total time

  static FrameStats Of(std::vector<double> frameSeconds);
};

}  // namespace app
