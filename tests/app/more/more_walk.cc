// The more tab walked as a user would, in the real application (its root, route table and
// screens) against a running backend such as the demonstration's (scripts/demo.sh):
//   more_walk --api=http://127.0.0.1:PORT [--email=ADDRESS] [--lang=en|fr|ar] [--shots=DIR]
// It signs in through the sign-in screen, opens the more tab, then the profile card and every tile and
// row the user is shown, one after the other, and comes back each time by the page's own
// back button; on the way it goes out of service and back, and changes the name and the
// photo on the profile page. Each step saves DIR/NN-name.png and prints one line: the route, the
// screen that opened (a screen not built yet names itself), and whether the way back led
// to the more tab. Exits 1 when a tile did not open or trapped the user.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <text/filled_text.h>
#include <ui/find_widget.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/support/app_walk.h"
#include "base/i18n/tr.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

using namespace std::chrono_literals;

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "dispatch@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: more_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.MoreWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language, options.shots,
                            1000, 860);
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  // The picture the user chooses in the file chooser.
  session.chooseFilled(options.shots + "/chosen.png", 1600, 1200, 0x2A6FDBFF);

  if (!walk.signIn(email)) return 1;
  walk.shot("signed-in");
  if (!walk.press("tab-more") || !walk.waitPath("/more")) {
    std::cerr << "FAIL the more tab did not open: " << walk.path() << "\n";
    return 1;
  }
  walk.shot("more");
  int failures = 0;
  // The service switch: out of service, two notifications held meanwhile, and back.
  const auto says = [&](const std::string& text) {
    return ui_test::pumpUntil(
        [&] {
          auto& bar = root.windowHost().snackBars();
          return bar.showing() && bar.text() == text;
        },
        8s);
  };
  const std::string language = options.language;
  walk.press("service-switch");
  if (!says(app::tr("serviceOffDone", language))) ++failures;
  walk.shot("out-of-service");
  ui_test::pumpUntil(
      [&] {
        return walk.shown<Gtk::Switch>("service-switch-control") != nullptr &&
               walk.shown<Gtk::Switch>("service-switch-control")->is_sensitive();
      },
      8s);
  walk.press("service-switch");
  if (!says(fw::filled(app::tr("serviceBackWithWaiting", language), "{n}", "2"))) ++failures;
  walk.shot("back-in-service");
  root.windowHost().snackBars().dismiss();
  std::cout << (failures ? "FAIL " : "ok   ") << "the service switch went out and came back with 2 notifications\n";

  std::vector<std::string> entries = walk.namesShown("more-tile-");
  for (const auto& row : walk.namesShown("more-row-")) entries.push_back(row);
  entries.insert(entries.begin(), "more-profile-/more/profile");
  std::cout << entries.size() << " entries for " << email << "\n";
  for (const auto& name : entries) {
    const std::string route = name.substr(name.find('/'));
    if (!walk.press(name.rfind("more-profile", 0) == 0 ? "more-profile" : name)) {
      std::cout << "FAIL " << route << ": the entry cannot be pressed\n";
      ++failures;
      continue;
    }
    const bool opened = walk.waitPath(route);
    if (opened && route == "/more/profile") {
      // A new first name, then a new photo chosen in the file chooser.
      ui_test::pumpUntil([&] { return walk.shown<Gtk::Entry>("profile-first-name-entry") != nullptr; }, 8s);
      walk.type("profile-first-name-entry", "Samira");
      walk.press("profile-save");
      const bool saved = says(app::tr("profileSaved", language));
      walk.shot("profile-saved");
      root.windowHost().snackBars().dismiss();
      walk.press("profile-photo-change");
      walk.press("profile-photo-gallery");
      const bool photo = says(app::tr("profileSaved", language));
      walk.shot("profile-photo");
      root.windowHost().snackBars().dismiss();
      std::cout << (saved && photo ? "ok   " : "FAIL ") << "the name and the photo were saved\n";
      if (!(saved && photo)) ++failures;
    }
    std::string shotName = route.substr(1);
    std::replace(shotName.begin(), shotName.end(), '/', '_');
    walk.shot(shotName);
    const std::string page = walk.pageName();
    Gtk::Button* back = opened ? walk.backButton("more-bar-back") : nullptr;
    bool returned = false;
    if (back) {
      back->clicked();
      returned = walk.waitPath("/more");
    }
    std::cout << (opened && returned ? "ok   " : "FAIL ") << route << " -> "
              << (opened ? page : "stayed on " + walk.path())
              << (opened ? (back ? (returned ? ", back to the more tab" : ", back led to " + walk.path())
                                 : ", no back button")
                         : "")
              << "\n";
    if (!(opened && returned)) {
      ++failures;
      root.router().go("/more");
      walk.waitPath("/more");
    }
  }
  walk.press("more-logout");
  ui_test::pumpUntil([&] { return walk.path() == "/login"; }, 10s);
  walk.shot("signed-out");
  std::cout << (failures ? "FAIL " : "ok   ") << failures << " of " << entries.size() << " entries failed\n";
  return failures ? 1 : 0;
}
