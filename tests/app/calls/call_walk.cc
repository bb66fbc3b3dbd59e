// A call placed as a user would, in the real application against the demo backend: sign
// in, open a conversation, press its call button and follow the call screen until the
// call is hung up. The WebRTC plugin runs on a test tone and a silent output.
//   call_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
// Each step saves DIR/NN-name.png and prints one line.
#include <engine/messenger.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/fake_secret_store.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "app/support/demo_start.h"
#include "base/api/api_addresses.h"
#include "base/api/api_provider.h"
#include "base/i18n/initial_language_provider.h"
#include "base/platform/messenger_provider.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"
#include "shell/shell/app_routes.h"
#include "webrtc_engine.h"

namespace {

using namespace std::chrono_literals;

std::string optionOf(const std::vector<std::string>& rest, const std::string& prefix, std::string fallback) {
  for (const auto& arg : rest)
    if (arg.starts_with(prefix)) return arg.substr(prefix.size());
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = optionOf(options.rest, "--api=", "");
  const std::string email = optionOf(options.rest, "--email=", "dispatch@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: call_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  auto application = Gtk::Application::create("org.tolbrenn.CallWalk", Gio::APPLICATION_NON_UNIQUE);
  application->register_application();
  try {
    fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
  } catch (const fw::ui::UiError& error) {
    std::cerr << "fonts: " << error.what() << "\n";
  }
  std::filesystem::create_directories(options.shots);
  engine::Messenger messenger;
  testsupport::FakeSecretStore secrets{messenger};
  webrtc_plugin::WebrtcSettings settings;
  settings.source = "audiotestsrc is-live=true";
  settings.sink = "fakesink";
  settings.localAddresses = {"127.0.0.1"};
  webrtc_plugin::registerWebrtcHandlers(messenger, settings);
  fw::ProviderContainer container({app::messengerProvider.overrideWithValue(&messenger), app::appRouteTableOverride(),
                                   app::apiAddressesProvider.overrideWithValue(app::ApiAddresses(api)),
                                   app::initialLanguageProvider.overrideWithValue(options.language)});
  Gtk::Window window;
  window.set_default_size(1000, 860);
  app::RuruzIdiApp root(container);
  window.add(root);
  root.show();
  window.show();
  demo::AppWalk walk(root, window, options.shots);
  if (!walk.signIn(email)) {
    std::cerr << "FAIL the sign-in did not lead on: " << walk.path() << "\n";
    return 1;
  }
  walk.press("tab-chat");
  walk.waitPath("/chat");
  ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("conv-row-conv-karim") != nullptr; }, 10s);
  walk.press("conv-row-conv-karim");
  const bool thread = walk.waitPath("/chat/conv-karim") &&
                      ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("conv-input") != nullptr; }, 10s);
  if (!thread) std::cout << "FAIL the thread did not open: " << walk.path() << "\n";
  walk.shot("thread");
  const bool pressed = walk.press("conv-call");
  const bool opened = walk.waitPath("/call");
  std::cout << (thread && pressed && opened ? "ok   " : "FAIL ") << "the call button opens /call\n";
  walk.shot("calling");
  // The demo answers after 4 s; the screen goes on to connecting.
  ui_test::pumpUntil([] { return false; }, 5s);
  walk.shot("answered");
  walk.press("call-mute");
  walk.shot("muted");
  // The colleague sheet; the demo's call stays connecting (nothing answers its media), and
  // an invitation counts only once a call is connected, so choosing closes the sheet alone.
  const bool sheet = walk.press("call-invite-add") &&
                     ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("call-candidate-u-karim") != nullptr; }, 10s);
  walk.shot("invite-sheet");
  if (sheet) walk.shown<Gtk::ListBoxRow>("call-candidate-u-karim")->activate();
  ui_test::pumpUntil([] { return false; }, 500ms);
  std::cout << (sheet ? "ok   " : "FAIL ") << "the colleague sheet lists the demo's colleagues\n";
  const bool hungUp = walk.press("call-hang-up");
  ui_test::pumpUntil([] { return false; }, 1500ms);
  walk.shot("ended");
  std::cout << (hungUp ? "ok   " : "FAIL ") << "hung up\n";
  const bool closed = walk.press("call-close");
  walk.shot("closed");
  std::cout << (closed ? "ok   " : "FAIL ") << "closed\n";
  return thread && pressed && opened && sheet && hungUp && closed ? 0 : 1;
}
