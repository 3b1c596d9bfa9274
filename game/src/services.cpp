/*
 * Sets up the service objects that live beside a game's first scene and reads small snapshots back
 * from them. WithServices and BootScene return builders, so nothing is created until the engine
 * runs them for a scene. A wrapped builder starts the ads, then the other services, links the two,
 * and only then lets the scene add its own objects. The Read functions copy values out and cope
 * with a missing engine, panel or loading bar.
 */
#include "ads/max_ads_manager.h"
#include "analytics/tarn_analytics_manager.h"
#include "analytics/vixo_ga_manager.h"
#include "engine/app_info.h"
#include "engine/engine.h"
#include "engine/image.h"
#include "engine/java_bridge.h"
#include "engine/log.h"
#include "engine/text.h"
#include "game/game.h"
#include "screens/boot_screen.h"
#include "screens/debug_manager.h"
#include "screens/game_init.h"
#include "screens/loading_progress.h"
#include "screens/save_notice.h"
#include "save/save_manager.h"
#include "sdk/java_classes.h"
#include "services.h"

namespace game {

// Sets the Java class names first, then starts the JVM in the background. StartServices sets the
// names again from the app's own identifier.
void PrepareServices(const std::string& packageIdentifier, bool holdJvm) {
  sdk::ConfigureJavaClasses(packageIdentifier);
  eng::JavaBridge::StartInBackground(holdJvm);
}

DebugManager* StartServices(const BootDef& def, bool debugPanel) {
  eng::Engine::Get().CreateObject("TarnAnalyticsManager")->AddComponent<TarnAnalyticsManager>();

  sdk::ConfigureJavaClasses(eng::AppInfo::packageIdentifier());
  // One JVM serves every engine of the process (tests run several games): the Java side's
  // record starts afresh with each game, so a report holds its own run only.
  sdk::ResetJavaRecord();
  {
    eng::BuildScope scope;  // the settings are in place before the creation hook runs
    auto* vixo = eng::Engine::Get().CreateObject("VixoGAManager")->AddComponent<VixoGAManager>();
    vixo->appId = def.publisher.appId;
    vixo->appKey = def.publisher.appKey;
    vixo->appSecret = def.publisher.appSecret;
  }
  SaveNotice::Build();
  DebugPanelDef panel = def.debugPanel;
  // Either switch is enough: passing false leaves the boot file's own choice standing.
  panel.openButton = panel.openButton || debugPanel;
  return screen_prefabs::BuildDebugPanel(panel).manager;
}

eng::SceneBuilder WithServices(eng::SceneBuilder first, std::shared_ptr<const BootDef> def, PreparedAds ads,
                               bool debugPanel) {
  // The settings are held by the builder itself, so it can run long after this call has returned.
  // The shared pointer keeps the BootDef alive until then.
  return [first = std::move(first), def = std::move(def), ads = std::move(ads), debugPanel](eng::Scene& scene) {
    MAXAdsManager* manager = StartAds(ads, def->adsManager);
    DebugManager* panel = StartServices(*def, debugPanel);
    // The ads manager's timers show on the panel; wired here, where both layers are seen.
    if (manager != nullptr && panel != nullptr) manager->SetClockReport(panel, panel);
    if (first) first(scene);
  };
}

eng::SceneBuilder BootScene(std::shared_ptr<const BootDef> def, bool skipBoot) {
  return [def = std::move(def), skipBoot](eng::Scene&) {
    if (skipBoot) {
      eng::SceneManager::LoadScene(GameInit::kGameSceneIndex);
      // Returning here keeps the loading screen from being built in a scene that is about to be
      // replaced.
      return;
    }
    screen_prefabs::BuildBootScreen(*def);
  };
}

DebugClocks ReadDebugClocks() {
  DebugClocks clocks;
  const DebugManager* panel = DebugManager::instance.get();
  // Without a panel the clocks go back as constructed; present is set only past this check.
  if (panel == nullptr) return clocks;
  clocks.present = true;
  clocks.interTime = panel->interTime();
  clocks.afkTime = panel->afkTime();
  clocks.bannerTime = panel->bannerTime();
  clocks.forceTime = panel->forceTime();
  clocks.bannerIntervals.assign(panel->bannerIntervals().begin(), panel->bannerIntervals().end());
  return clocks;
}

SaveFigures ReadSaveFigures() {
  const SaveManager::Figures counts = SaveManager::Counts();
  return SaveFigures{counts.written, counts.failed, counts.setAside};
}

void ResetSaveFigures() { SaveManager::ResetCounts(); }

LoadingScreen ReadLoadingScreen() {
  LoadingScreen screen;
  if (!eng::Engine::Exists()) return screen;
  const LoadingProgress* bar = eng::Engine::Get().FindObjectOfType<LoadingProgress>();
  if (bar == nullptr) return screen;
  screen.showing = true;
  // Bar and label are checked separately, so a screen lacking one still reports the other.
  if (const eng::Image* fill = bar->fill.get()) screen.fill = fill->fillAmount;
  if (const eng::Text* text = bar->num.get()) screen.text = text->text;
  return screen;
}

std::string PublisherRecord() {
  if (!eng::JavaBridge::Started()) return {};
  std::string record;
  eng::JavaBridge::Guard("the publisher's record", [&] {
    // The record is assigned only when the call returns, so a call that fails leaves it empty.
    record = eng::JavaBridge::CallStatic<std::string>(eng::JavaBridge::FindClass(VixoGAManager::kSdkClass),
                                                      "recordJson");
  });
  return record;
}

}  // namespace game
