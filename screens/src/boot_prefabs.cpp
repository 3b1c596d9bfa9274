/*
 * Builds the start-up screen from a BootDef in one call. GameInit sits on a root object of its
 * own, apart from the splash canvas, which holds the title and the loading bar with its
 * LoadingProgress component. The returned parts give the caller the driver, the splash and the
 * bar's pieces.
 */
#include "engine/canvas.h"
#include "engine/engine.h"
#include "screens/boot_screen.h"
#include "screens/game_init.h"
#include "screens/loading_progress.h"
#include "ui_build.h"

namespace screen_prefabs {

using namespace ui_build;

BootScreenParts BuildBootScreen(const BootDef& def) {
  eng::BuildScope scope;
  BootScreenParts parts;
  // The start-up driver: a root object named "GameInit", as the loading bar looks for it.
  parts.root = eng::GameObject::Create("GameInit");
  parts.gameInit = parts.root->AddComponent<GameInit>();

  parts.splash = eng::GameObject::Create("Splash");
  Stretch(*parts.splash);
  parts.splash->AddComponent<eng::Canvas>()->sortOrder = 0;
  Fill(*parts.splash, def.splash.color, false);
  eng::GameObject* title = Child(*parts.splash, "Title");
  Widget(*title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 80.0f}, {480.0f, 96.0f});
  Label(*title, def.splash.title, 64.0f)->color = def.splash.titleColor;

  // The bar: its first child is the fill, its second the percentage text.
  const LoadingBarDef& bar = def.loadingBar;
  eng::GameObject* barObject = Child(*parts.splash, "LoadingBar");
  Widget(*barObject, {0.5f, 0.0f}, {0.5f, 0.5f}, bar.position, bar.size);
  Fill(*barObject, bar.backColor, false);
  eng::GameObject* fill = Child(*barObject, "Fill");
  Stretch(*fill);
  parts.fill = Fill(*fill, bar.fillColor, false);
  parts.fill->fillMethod = eng::FillMethod::Horizontal;
  // Has to be made after Fill, because the bar's children are told apart by their position and not
  // only by name. Swapping the two would put the text in the fill's place.
  eng::GameObject* percent = Child(*barObject, "Percent");
  Widget(*percent, {0.5f, 0.0f}, {0.5f, 1.0f}, {0.0f, -8.0f}, {bar.size.x, 40.0f});
  parts.percent = Label(*percent, "", 26.0f);
  parts.percent->color = bar.textColor;
  parts.progress = barObject->AddComponent<LoadingProgress>();
  return parts;
}

}  // namespace screen_prefabs
