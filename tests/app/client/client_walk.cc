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
#include <ui/find_widget.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/support/app_walk.h"
#include "base/i18n/tr.h"
#include "features/client/client_site_pin_screen.h"
#include "features/client/client_track_screen.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace {

using namespace std::chrono_literals;

class Walk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;

  // Clicks the button of that name once it shows and takes clicks.
  bool press(const std::string& name) {
    if (!ui_test::pumpUntil([&] { return shown<Gtk::Button>(name) && shown<Gtk::Button>(name)->is_sensitive(); }, 8s))
      return false;
    shown<Gtk::Button>(name)->clicked();
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "client@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: client_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.ClientWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, options.language, options.shots, 1000, 860);
  app::RuruzIdiApp& root = session.root;
  Walk walk(session, options.shots);
  const std::string language = options.language;
  // The picture of a company paper the customer chooses.
  const std::string picture = session.chooseFilled(options.shots + "/paper.png", 1200, 800, 0xF5F0E6FF);

  if (!walk.signIn(email) || !walk.step(walk.waitPath("/client", 20s), "a customer lands on the portal")) return 1;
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
  std::cout << (walk.failures() ? "FAILED" : "ALL OK") << "\n";
  return walk.failures() ? 1 : 0;
}
