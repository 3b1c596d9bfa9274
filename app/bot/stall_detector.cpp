/*
 * Restarts the clock at each new signature or workless frame; once `limit_` seconds pass without
 * either, the stall stays.
 */
#include "bot/stall_detector.h"

namespace bot {

bool StallDetector::Observe(double now, uint64_t progressSignature, bool workLeft) {
  if (!started_ || progressSignature != signature_ || !workLeft) {
    started_ = true;
    signature_ = progressSignature;
    lastProgress_ = now;
  }
  if (!stalled_ && limit_ > 0 && now - lastProgress_ >= limit_) stalled_ = true;
  return stalled_;
}

}  // namespace bot
