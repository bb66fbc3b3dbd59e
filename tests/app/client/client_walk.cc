// The customer portal walked as a customer would, in the real application (its root, route
// table and screens) against a running backend such as the demonstration's
// (scripts/demo.sh):
//   client_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=client@demo.test] [--lang=en|fr|ar]
// It signs in and lands on the portal's home, opens the company screen from the account tab, fills it from a picture
// that the server reads, corrects one field and saves; then makes a new site from the sites tab, pinned by a click on
// the map, opens that site's card again and changes the person on site; withdraws an order awaiting approval, opens a
// delivered order's delivery note and orders it again, and follows a truck until the map fits it with the site. Each
// step saves DIR/NN-name.png and prints one line; exits 1 when a step did not happen.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/fake_secret_store.h>
#include <ui/find_widget.h>

#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/support/demo_start.h"
#include "base/api/api_addresses.h"
#include "base/api/api_provider.h"
#include "base/i18n/initial_language_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "features/client/client_site_pin_screen.h"
#include "features/client/client_track_screen.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"
#include "shell/shell/app_routes.h"

namespace {

using namespace std::chrono_literals;

class Walk {
 public:
  Walk(app::RuruzIdiApp& root, Gtk::Window& window, std::string shots)
      : root_(root), window_(window), shots_(std::move(shots)) {}

  std::string path() { return root_.router().location().path(); }
  bool waitPath(const std::string& wanted, std::chrono::milliseconds limit = 8s) {
    return ui_test::pumpUntil([&] { return path() == wanted; }, limit);
  }
  template <class T = Gtk::Widget>
  T* shown(const std::string& name) {
    auto* widget = fw::ui::findWidgetAs<T>(root_, name);
    return widget && widget->get_mapped() ? widget : nullptr;
  }
  bool press(const std::string& name) {
    if (!ui_test::pumpUntil([&] { return shown<Gtk::Button>(name) && shown<Gtk::Button>(name)->is_sensitive(); }, 8s))
      return false;
    shown<Gtk::Button>(name)->clicked();
    return true;
  }
  bool type(const std::string& name, const std::string& text) {
    if (!ui_test::pumpUntil([&] { return shown<Gtk::Entry>(name) != nullptr; }, 8s)) return false;
    shown<Gtk::Entry>(name)->set_text(text);
    return true;
  }
  bool says(const std::string& text) {
    return ui_test::pumpUntil(
        [&] {
          auto& bar = root_.windowHost().snackBars();
          return bar.showing() && bar.text() == text;
        },
        8s);
  }
  void shot(const std::string& name) {
    ui_test::pumpUntil([] { return false; }, 600ms);
    const std::string number = (number_ < 10 ? "0" : "") + std::to_string(number_);
    ++number_;
    ui_test::savePng(window_, shots_ + "/" + number + "-" + name + ".png");
  }
  bool step(bool ok, const std::string& what) {
    std::cout << (ok ? "ok   " : "FAIL ") << what << " (" << path() << ")\n";
    if (!ok) ++failures;
    return ok;
  }
  app::RuruzIdiApp& root() { return root_; }
  int failures = 0;

 private:
  app::RuruzIdiApp& root_;
  Gtk::Window& window_;
  std::string shots_;
  int number_ = 0;
};

std::string optionOf(const std::vector<std::string>& rest, const std::string& prefix, std::string fallback) {
  for (const auto& arg : rest)
    if (arg.starts_with(prefix)) return arg.substr(prefix.size());
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = optionOf(options.rest, "--api=", "");
  const std::string email = optionOf(options.rest, "--email=", "client@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: client_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  auto application = Gtk::Application::create("org.tolbrenn.ClientWalk", Gio::APPLICATION_NON_UNIQUE);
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
  Walk walk(root, window, options.shots);
  const std::string language = options.language;
  // The picture of a company paper the customer chooses.
  const std::string picture = options.shots + "/paper.png";
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 1200, 800);
  gdk_pixbuf_fill(pixbuf, 0xF5F0E6FF);
  gdk_pixbuf_save(pixbuf, picture.c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
  messenger.setMethodHandler(
      engine::channels::kFileChooser,
      [picture](const std::string&, const nlohmann::json&, engine::MethodReply reply) { reply.success(picture); });

  if (!walk.step(walk.waitPath("/login", 15s), "the sign-in screen")) return 1;
  walk.type("login-email-entry", email);
  walk.type("login-password-entry", "demo-password");
  walk.press("login-submit");
  if (!walk.step(walk.waitPath("/client", 20s), "a customer lands on the portal")) return 1;
  walk.shot("signed-in");

  walk.step(walk.press("client-tab-account") && walk.press("client-my-company") && walk.waitPath("/client/company") &&
                ui_test::pumpUntil([&] { return walk.shown("co-save"); }, 8s),
            "the company screen");
  walk.shot("company");
  walk.step(walk.press("co-photo-gallery") && walk.says(app::tr("coPhotoFilled", language)), "filled from the picture");
  walk.shot("company-from-photo");
  walk.type("co-contactPhone-entry", "0550 98 76 54");
  walk.step(walk.press("co-save") && walk.says(app::tr("coSaved", language)) && walk.waitPath("/client"),
            "the company saved");

  walk.step(walk.press("client-tab-sites") && walk.press("client-new-site") && walk.waitPath("/client/sites/new") &&
                walk.type("client-site-name-entry", "Chantier Ben Aknoun"),
            "a new site named");
  auto* pin = walk.shown<app::ClientSitePinScreen>("client-site-pin");
  if (pin) {
    auto& map = pin->map();
    ui_test::click(map, map.get_allocated_width() / 2.0 + 40, map.get_allocated_height() / 2.0 - 30);
  }
  walk.step(pin && pin->pin().has_value(), "pinned by a click on the map");
  walk.shot("new-site");
  walk.step(walk.press("client-site-save") && walk.says(app::tr("clientSaved", language)) && walk.waitPath("/client"),
            "the new site saved");

  walk.shot("sites");
  walk.press("client-site-cs-3");
  pin = nullptr;
  walk.step(ui_test::pumpUntil(
                [&] {
                  pin = walk.shown<app::ClientSitePinScreen>("client-site-pin");
                  return pin && pin->seeded();
                },
                8s),
            "the site's pin screen again");
  walk.type("client-site-contact-entry", "Nassim");
  walk.shot("site-again");
  walk.step(walk.press("client-site-save") && walk.says(app::tr("clientSaved", language)) && walk.waitPath("/client"),
            "the person on site changed");
  // An order awaiting approval, withdrawn.
  walk.step(walk.press("client-tab-orders") && walk.press("client-order-co-2") && walk.waitPath("/client/orders/co-2"),
            "an order awaiting approval");
  walk.shot("order-awaiting");
  walk.step(walk.press("client-order-cancel") && walk.press("client-order-cancel-confirm") &&
                walk.says(app::tr("clientWithdrawn", language)),
            "withdrawn");
  root.router().pop();
  // A delivered order: its delivery note, then the same again.
  walk.step(
      walk.press("client-segment-history") && walk.press("client-order-co-3") && walk.waitPath("/client/orders/co-3"),
      "a delivered order");
  walk.step(walk.press("client-bl-ct-7") && ui_test::pumpUntil([&] { return walk.shown("bl-screen"); }, 8s),
            "its delivery note");
  walk.shot("delivery-note");
  root.router().pop();
  walk.step(walk.press("client-order-again") && walk.press("client-request-send") && walk.waitPath("/client"),
            "ordered again");
  walk.shot("ordered-again");
  // A truck on its way: no fix at first, then the map fits to the truck and the site.
  walk.step(walk.press("client-segment-active") && walk.press("client-order-co-1") && walk.press("client-track-ct-2") &&
                walk.waitPath("/client/orders/co-1/trips/ct-2"),
            "the truck of a trip on its way");
  walk.shot("track-first");
  auto* track = walk.shown<app::ClientTrackScreen>("client-track");
  walk.step(track && ui_test::pumpUntil([&] { return track->fitted(); }, 20s), "the map fits once the truck reports");
  walk.shot("track-fitted");
  root.router().pop();
  root.router().pop();
  walk.step(walk.waitPath("/client") && walk.press("client-tab-account") && walk.press("client-my-complaints") &&
                walk.waitPath("/client/complaints"),
            "the complaints from the account tab");
  walk.shot("complaints");
  std::cout << (walk.failures ? "FAILED" : "ALL OK") << "\n";
  return walk.failures ? 1 : 0;
}
