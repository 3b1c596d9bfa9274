#pragma once
// What a player sees of the ad network: a shown full-screen ad as a card over the whole screen
// (its kind, the seconds left, a close button; a rewarded ad is earned at its end, so closing
// early earns nothing) and the banner as a strip at the top or the bottom. Widgets of their own
// (a persistent tree above every other), kept in step with the network each frame, so both
// front-ends draw them as they draw the rest of the overlay and the card takes the taps.
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/text.h"

class AdScreen : public eng::Component {
 public:
  // Builds the tree on a new persistent object.
  static AdScreen* Create();

  void LateUpdate() override;

  eng::Ref<eng::GameObject> card;
  eng::Ref<eng::Text> kind;
  eng::Ref<eng::Text> countdown;
  eng::Ref<eng::GameObject> closeButton;
  eng::Ref<eng::GameObject> banner;
};
