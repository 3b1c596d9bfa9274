/*
 * Keeps named float parameters in a map: setting an unknown name adds it, while reading one gives
 * 0 and leaves the map as it was.
 */
#include "engine/animator.h"

namespace eng {

void Animator::SetFloat(std::string_view name, float value) {
  auto it = floats_.find(name);
  if (it != floats_.end())
    it->second = value;
  else
    floats_.emplace(std::string(name), value);
}

float Animator::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::HasParameter(std::string_view name) const { return floats_.find(name) != floats_.end(); }

}  // namespace eng
