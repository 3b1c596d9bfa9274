#pragma once
// Sizes its own rectangle once, at the first frame, to the banner ad stretched to the screen
// width W: W + 640 wide, trunc(W / 6.4) + 25 high (a 320:50 banner at width W is W / 6.4 high).
// Persistent from then on; later changes of the screen width are not followed.
#include "engine/component.h"
#include "engine/rect_transform.h"
#include "engine/ref.h"

class Banner : public eng::Component {
 public:
  eng::Ref<eng::RectTransform> banner;

  void Start() override;
  void adjustBannerSize();
};
