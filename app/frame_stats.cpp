#include "frame_stats.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace app {

FrameStats FrameStats::Of(std::vector<double> frameSeconds) {
  FrameStats s;
  s.frames = frameSeconds.size();
  if (frameSeconds.empty()) return s;
  const double total = std::accumulate(frameSeconds.begin(), frameSeconds.end(), 0.0);
  s.meanMs = total / static_cast<double>(s.frames) * 1000.0;
  std::sort(frameSeconds.begin(), frameSeconds.end());
  // The nearest-rank percentile: the smallest time that at least 99 % of frames do not exceed.
  const auto rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(s.frames)));
  s.p99Ms = frameSeconds[std::max<size_t>(rank, 1) - 1] * 1000.0;
  s.fps = total > 0 ? static_cast<double>(s.frames) / total : 0.0;
  return s;
}

}  // namespace app
