#pragma once
// Animation parameters of a character. The renderer reads them to blend poses; game code only
// writes them. No per-frame hook: an animator costs nothing per frame.
#include <map>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace eng {

class Animator : public Component {
 public:
  void SetFloat(std::string_view name, float value);
  // 0 for a parameter never set.
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

 private:
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace eng
