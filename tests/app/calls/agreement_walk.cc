// The agreement review walked as a user would, in the real application against a running
// backend such as the demonstration's (scripts/demo.sh):
//   agreement_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar] [--call=ID]
// It signs in, opens the review of a recorded call, waits while the server prepares it,
// edits the French summary and one point of the draft, confirms, and opens the review
// again to see it sent. Each step saves DIR/NN-name.png; exits 1 when a step fails.
#include <gtkmm.h>
#include <router/router.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "app/support/demo_start.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

using namespace std::chrono_literals;

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "dispatch@demo.test");
  const std::string call = demo::optionOf(options.rest, "--call=", "call-0001");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: agreement_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar] [--call=ID]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.AgreementWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language,
                            options.shots, 1000, 860);
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  if (!walk.signIn(email)) return 1;

  // The review opens once the memberships have come, as a notification opens it.
  if (!walk.waitPath("/home", 20s)) return demo::fail("the home page did not come: " + walk.path());
  ui_test::pumpUntil([] { return false; }, 2s);
  const std::string route = "/calls/" + call + "/agreement";
  root.router().go(route);
  if (!walk.waitPath(route)) return demo::fail("the review did not open: " + walk.path());
  if (!ui_test::pumpUntil([&] { return walk.shown("agr-waiting") != nullptr; }, 5s))
    return demo::fail("no waiting view");
  walk.shot("waiting");
  if (!ui_test::pumpUntil([&] { return walk.shown("agr-summary-fr") != nullptr; }, 20s))
    return demo::fail("the draft did not come");
  walk.shot("draft");
  walk.shown<Gtk::TextView>("agr-summary-fr")
      ->get_buffer()
      ->set_text("Le client commande 14 m3 de béton B25, livraison lundi à 7 h.");
  walk.shown<Gtk::Entry>("agr-item-0-text-entry")->set_text("14 m3 de béton");
  walk.shown<Gtk::Entry>("agr-item-0-value-entry")->set_text("14 m3");
  walk.shot("edited");
  walk.press("agr-confirm");
  if (!ui_test::pumpUntil([&] { return walk.path() != route; }, 10s)) return demo::fail("the page did not leave");
  walk.shot("confirmed");
  std::cout << "ok   confirmed and left for " << walk.path() << "\n";

  root.router().go(route);
  if (!ui_test::pumpUntil([&] { return walk.shown("agr-status-card") != nullptr; }, 10s))
    return demo::fail("the sent agreement does not show read-only");
  walk.shot("sent");
  std::cout << "ok   the agreement shows as sent\n";
  return 0;
}
