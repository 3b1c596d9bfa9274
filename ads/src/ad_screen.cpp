/*
 * Builds the ad card and the banner strip once, then copies the network's state into them at each
 * late update. State flows from AdNetwork to the widgets; the one way back is the close button,
 * which asks the network to close the current ad. The button does not hide the card itself: that
 * happens in the LateUpdate that finds no current ad.
 */
#include "ads/ad_screen.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/app_info.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/rect_transform.h"
#include "engine/transform.h"
#include "sdk/ad_network.h"

namespace {

// Anchors are fractions of the parent: the frame's 0.1 to 0.9 by 0.3 to 0.7 spans the middle 80%
// of the card's width and 40% of its height.
eng::GameObject* Widget(eng::GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 size, glm::vec2 position = {0, 0}) {
  eng::GameObject* go = eng::GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  auto* rect = go->AddComponent<eng::RectTransform>();
  rect->anchorMin = anchorMin;
  rect->anchorMax = anchorMax;
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  return go;
}

eng::Text* Label(eng::GameObject& go, float size, const char* text) {
  auto* t = go.AddComponent<eng::Text>();
  t->fontSize = size;
  t->alignment = eng::TextAlignment::MiddleCenter;
  t->text = text;
  return t;
}

// Banner has no card title of its own and falls through to the plain "Ad".
const char* Title(sdk::AdKind kind) {
  switch (kind) {
    case sdk::AdKind::Interstitial: return "Interstitial ad";
    case sdk::AdKind::Rewarded: return "Rewarded ad";
    case sdk::AdKind::AppOpen: return "App-open ad";
    case sdk::AdKind::Banner: break;
  }
  return "Ad";
}

}  // namespace

AdScreen* AdScreen::Create() {
  eng::GameObject* root = eng::GameObject::Create("AdScreen");
  root->AddComponent<eng::RectTransform>();
  root->AddComponent<eng::Canvas>()->sortOrder = 100;
  eng::Engine::Get().DontDestroyOnLoad(root);
  // The component sits on the root, which stays active, and not on the card, so hiding the card
  // does not stop the updates that show it again.
  auto* screen = root->AddComponent<AdScreen>();

  eng::GameObject* card = Widget(*root, "AdCard", {0, 0}, {1, 1}, {0, 0});
  auto* back = card->AddComponent<eng::Image>();
  back->color = {0.08f, 0.09f, 0.12f, 0.96f};  // takes every tap while it shows
  eng::GameObject* frame = Widget(*card, "Frame", {0.1f, 0.3f}, {0.9f, 0.7f}, {0, 0});
  frame->AddComponent<eng::Image>()->color = {0.92f, 0.93f, 0.96f, 1.0f};
  frame->GetComponent<eng::Image>()->sprite = "rounded";
  // The frame does not catch taps; the card's back image behind it does that.
  frame->GetComponent<eng::Image>()->raycastTarget = false;
  screen->kind = Label(*Widget(*frame, "Kind", {0, 0.6f}, {1, 0.9f}, {0, 0}), 30.0f, "Ad");
  screen->kind->color = {0.1f, 0.1f, 0.15f, 1.0f};
  screen->countdown = Label(*Widget(*frame, "Countdown", {0, 0.15f}, {1, 0.55f}, {0, 0}), 64.0f, "5");
  screen->countdown->color = {0.85f, 0.35f, 0.1f, 1.0f};
  eng::GameObject* close = Widget(*card, "Close", {1, 1}, {1, 1}, {72, 72}, {-52, -52});
  auto* closeImage = close->AddComponent<eng::Image>();
  closeImage->color = {0.95f, 0.95f, 0.95f, 0.9f};
  closeImage->sprite = "circle";
  // The handler captures nothing, so it holds no pointer to the screen.
  close->AddComponent<eng::Button>()->onClick.AddListener([] { sdk::AdNetwork::Instance().CloseCurrentAd(); });
  Label(*Widget(*close, "X", {0, 0}, {1, 1}, {0, 0}), 36.0f, "X")->color = {0.1f, 0.1f, 0.1f, 1.0f};
  // Starts hidden. The texts set above are placeholders, as LateUpdate fills in the kind and the
  // seconds in the same pass that shows the card.
  card->SetActive(false);
  screen->card = card;
  screen->closeButton = close;

  // A 320:50 banner stretched to the screen's width.
  eng::GameObject* banner = Widget(*root, "BannerStrip", {0, 0}, {1, 0}, {0, 80});
  // The height of 80 is provisional too: LateUpdate sets the real one whenever the strip shows.
  auto* strip = banner->AddComponent<eng::Image>();
  strip->color = {0, 0, 0, 1};
  strip->raycastTarget = false;
  Label(*Widget(*banner, "Text", {0, 0}, {1, 1}, {0, 0}), 18.0f, "Banner ad")->color = {0.9f, 0.9f, 0.9f, 1.0f};
  banner->SetActive(false);
  screen->banner = banner;
  return screen;
}

void AdScreen::LateUpdate() {
  const sdk::AdNetwork& network = sdk::AdNetwork::Instance();
  const std::optional<sdk::AdNetwork::Showing> ad = network.CurrentAd();
  if (eng::GameObject* c = card.get()) {
    // SetActive is called only on a change, not every frame.
    if (c->activeSelf() != ad.has_value()) c->SetActive(ad.has_value());
    if (ad) {
      if (eng::Text* k = kind.get()) k->text = Title(ad->kind);
      // Rounded up, so a 5 s ad at 3.2 s shows 2, and 0 appears only once the time is used up. The
      // max keeps an overrun from going negative.
      if (eng::Text* n = countdown.get())
        n->text = fmt::format("{}", static_cast<int>(std::ceil(std::max(0.0f, ad->length - ad->elapsed))));
    }
  }
  const sdk::AdNetwork::BannerState& b = network.banner();
  // A banner that is wanted but not yet loaded shows no empty strip.
  const bool stripShown = b.created && b.loaded && b.shown;
  if (eng::GameObject* strip = banner.get()) {
    if (strip->activeSelf() != stripShown) strip->SetActive(stripShown);
    if (stripShown) {
      auto* rect = strip->GetComponent<eng::RectTransform>();
      // The same 1 or 0 sets the anchors and the pivot, so the strip's own top or bottom edge lies
      // on the matching screen edge.
      const float top = b.position == sdk::BannerPosition::TopCenter ? 1.0f : 0.0f;
      rect->anchorMin = {0, top};
      rect->anchorMax = {1, top};
      rect->pivot = {0.5f, top};
      // Worked out anew each frame, so a changed screen width is followed: 1080 wide gives 168.75,
      // cut to 168.
      rect->sizeDelta = {0, std::trunc(static_cast<float>(eng::Screen::width()) / 6.4f)};
      if (auto* image = strip->GetComponent<eng::Image>()) image->color = {b.color[0], b.color[1], b.color[2], b.color[3]};
    }
  }
}
