// Receiving walked in the real application against a running backend, a picture per step:
// the supply hub's receiving tile, a part of a three-line order received with a delivery
// note number and a scan, the quality check refusing 3 of 10 on one line as damaged, and the
// receiving list without that receipt.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/fake_secret_store.h>
#include <ui/find_widget.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/support/app_walk.h"
#include "app/support/demo_start.h"
#include "base/api/api_addresses.h"
#include "base/api/api_provider.h"
#include "base/i18n/initial_language_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"
#include "shell/shell/app_routes.h"

#include "components/supply/qty_stepper.h"

using namespace std::chrono_literals;

namespace {

std::string optionOf(const std::vector<std::string>& rest, const std::string& prefix, std::string fallback) {
  for (const auto& arg : rest)
    if (arg.starts_with(prefix)) return arg.substr(prefix.size());
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = optionOf(options.rest, "--api=", "");
  const std::string order = optionOf(options.rest, "--order=", "po-3");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: receiving_walk --api=URL --shots=DIR [--order=ID] [--lang=en|fr|ar]\n";
    return 2;
  }
  auto application = Gtk::Application::create("org.tolbrenn.ReceivingWalk", Gio::APPLICATION_NON_UNIQUE);
  application->register_application();
  try {
    fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
  } catch (const fw::ui::UiError& error) {
    std::cerr << "fonts: " << error.what() << "\n";
  }
  std::filesystem::create_directories(options.shots);
  engine::Messenger messenger;
  testsupport::FakeSecretStore secrets{messenger};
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
  // The scan the user chooses in the file chooser.
  const std::string picture = options.shots + "/scan.png";
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1200, 1600);
  gdk_pixbuf_fill(pixbuf, 0xF4F1E8FF);
  gdk_pixbuf_save(pixbuf, picture.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  messenger.setMethodHandler(
      engine::channels::kFileChooser,
      [picture](const std::string&, const nlohmann::json&, engine::MethodReply reply) { reply.success(picture); });
  std::cout << std::unitbuf;
  int failures = 0;
  const auto step = [&](bool ok, const std::string& what) {
    std::cout << (ok ? "ok   " : "FAIL ") << what << " (" << walk.path() << ")\n";
    if (!ok) ++failures;
    return ok;
  };
  const std::string language = options.language;
  const auto says = [&](const std::string& key) {
    return ui_test::pumpUntil(
        [&] {
          auto& bar = root.windowHost().snackBars();
          return bar.showing() && bar.text() == app::tr(key, language);
        },
        8s);
  };

  if (!step(walk.waitPath("/login", 15s), "the sign-in screen")) return 1;
  walk.shown<Gtk::Entry>("login-email-entry")->set_text("admin@demo.test");
  walk.shown<Gtk::Entry>("login-password-entry")->set_text("demo-password");
  walk.press("login-submit");
  if (!step(ui_test::pumpUntil([&] { return walk.path() != "/login" && walk.path() != "/splash"; }, 20s), "signed in"))
    return 1;
  // the shell settles on its first tab before the walk goes on
  ui_test::pumpUntil([] { return false; }, 1500ms);
  root.router().go("/supply");
  step(walk.waitPath("/supply"), "the supply hub");
  walk.shot("hub");
  step(walk.press("supply-tile-/supply/receive") && walk.waitPath("/supply/receive"), "the receiving tile");
  walk.shot("receiving");
  step(walk.press("supply-expected-receive-" + order) && walk.waitPath("/supply/receive/" + order),
       "the order's receive button");
  if (!step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Entry>("supply-receive-delivery-note") != nullptr; }, 8s),
            "the receive screen"))
    return 1;
  walk.shown<Gtk::Entry>("supply-receive-delivery-note")->set_text("4471");
  // everything left of the order but the grease
  walk.press("supply-receive-nothing-pol-4");
  walk.press("attachments-add-delivery_note");
  step(ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("attachments-none-delivery_note") == nullptr; }, 10s),
       "the scan was attached");
  walk.shot("receive");
  walk.press("supply-receive-submit");
  step(says("supReceivedOk"), "the receipt was saved");
  step(ui_test::pumpUntil([&] { return walk.path().starts_with("/supply/check/"); }, 8s), "the check opened");
  walk.shot("check");
  std::string firstLine;
  ui_test::pumpUntil(
      [&] {
        demo::collect(root, [&](Gtk::Widget& widget) {
          const std::string name = widget.get_name();
          if (firstLine.empty() && widget.get_mapped() && name.starts_with("supply-check-line-")) firstLine = name;
        });
        return !firstLine.empty();
      },
      8s);
  const std::string lineId = firstLine.substr(std::string("supply-check-line-").size());
  auto* card = walk.shown<Gtk::Widget>(firstLine);
  auto* stepper = card ? fw::ui::findWidgetAs<app::supply::QtyStepper>(*card, "qty-stepper") : nullptr;
  if (stepper) stepper->field().set_text("7");
  ui_test::pumpPending();
  walk.press("supply-check-submit");
  step(says("supCheckReasonNeeded"), "a refusal without reason is held back");
  walk.press("supply-check-chip-" + lineId + "-0");
  walk.shot("check-refused");
  walk.press("supply-check-submit");
  step(says("supCheckedOk"), "the check was saved");
  step(walk.waitPath("/supply/receive"), "back on the receiving list");
  ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("supply-receive-list") != nullptr; }, 8s);
  // the list below the check loads again: the new receipt leaves it once that load is in
  const bool left = ui_test::pumpUntil(
      [&] {
        bool stillPending = false;
        demo::collect(root, [&](Gtk::Widget& widget) {
          if (widget.get_mapped() && widget.get_name().raw().starts_with("supply-pending-gr-new")) stillPending = true;
        });
        return !stillPending;
      },
      8s);
  step(left, "the checked receipt left the list");
  walk.shot("receiving-after");
  std::cout << (failures ? "FAIL " : "ok   ") << failures << " steps failed\n";
  return failures ? 1 : 0;
}
