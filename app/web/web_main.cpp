// The web build's entry point: the game in the page's canvas (see web_app.h). The page
// (site/index.html) loads stackyard.js, which runs main once; from then on the browser calls
// the frame once per display refresh.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "web/web_app.h"

namespace {
app::web::WebApp* theApp = nullptr;
std::string status;

void Frame(void*) { theApp->Frame(); }
}  // namespace

extern "C" {
// The page's view of the game as JSON (WebApp::Status); the string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* stackyard_status() {
  status = theApp ? theApp->Status() : "{}";
  return status.c_str();
}
// The page's audio node: the next `frames` samples of the game's sound (nullptr before the game
// is up: the node plays silence).
EMSCRIPTEN_KEEPALIVE float* stackyard_audio_render(int frames) { return theApp ? theApp->RenderAudio(frames) : nullptr; }
}

int main() {
  // The level files and the font are packed into the page's data file under these paths.
  setenv("STACKYARD_ASSETS_DIR", "/assets", 0);
  char* query = emscripten_run_script_string("location.search");
  theApp = new app::web::WebApp(app::web::WebOptions::FromQuery(query ? query : ""), "#canvas");
  // 0 frames per second: the browser's own refresh (requestAnimationFrame).
  emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
  return 0;
}
