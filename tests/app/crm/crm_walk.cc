// Logging a conversation walked as a user would, in the real application against a
// running backend such as the demonstration's (scripts/demo.sh):
//   crm_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
// It signs in, opens Clients from the more tab, logs a call with an outcome, a colleague
// named with "@" and a follow-up in three days from the first client's row, then opens a
// client's record with its conversation cards. Each step saves DIR/NN-name.png. Exits 1
// when a step did not come.
#include <engine/plugin_channels.h>
#include <gtkmm.h>
#include <ui/find_widget.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "base/i18n/tr.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

using namespace std::chrono_literals;

// Each step starts from the screen the one before left, so the order matters. The exit code is 2
// for missing options and 0 once the quotes list is reached.
int main(int argc, char** argv) {
  // The shared parser keeps the language and the picture directory, and the walk's own options are
  // then picked out of the rest.
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "admin@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: crm_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.CrmWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language, options.shots,
                            1000, 900);
  // A reference into the session, which therefore has to outlive each use of root below.
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  if (!walk.signIn(email)) return 1;
  // The condition is never true, so this runs the main loop for the whole 1.5 seconds. A plain
  // sleep would stop drawing and replies during the wait.
  ui_test::pumpUntil([] { return false; }, 1500ms);  // the home screen settles
  if (!walk.press("tab-more") || !walk.waitPath("/more")) return demo::fail("the more tab did not open");
  // The more screen may show Clients as a tile or as a row, so either one ends the wait. The
  // result is not checked because the press below fails anyway when neither came.
  ui_test::pumpUntil(
      [&] {
        return walk.shown<Gtk::Button>("more-tile-/more/clients") || walk.shown<Gtk::Button>("more-row-/more/clients");
      },
      8s);
  walk.shot("more");
  // Looked up again after the wait to learn which of the two is there; the tile wins if both are.
  const bool tile = walk.shown<Gtk::Button>("more-tile-/more/clients") != nullptr;
  if (!walk.press(tile ? "more-tile-/more/clients" : "more-row-/more/clients") || !walk.waitPath("/more/clients"))
    return demo::fail("Clients did not open");
  // The name holds a client id, so the backend has to have a client called cust-batimex.
  if (!walk.press("crm-client-cust-batimex")) return demo::fail("the clients did not show");
  if (!ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("crm-record-log") != nullptr; }, 8s))
    return demo::fail("the client's conversations did not show");
  // One more second lets the rest of the record settle before its picture is taken.
  ui_test::pumpUntil([] { return false; }, 1s);
  walk.shot("client-record");
  walk.press("crm-record-close");
  ui_test::pumpUntil([] { return false; }, 500ms);
  walk.shot("clients");

  // The same client again, but through the button on its row, which opens the log sheet without
  // going through the record.
  if (!walk.press("crm-quick-cust-batimex")) return demo::fail("the log button did not show");
  if (!ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("crm-log-sheet") != nullptr; }, 8s))
    return demo::fail("the log sheet did not open");
  walk.shot("log-sheet");
  // These presses are not checked one by one. The message awaited after saving is what decides
  // whether the call was logged.
  walk.press("crm-call");
  walk.press("crm-interested");
  walk.type("crm-duration", "4");
  // The text stops in the middle of a name, "@Sof", which is what brings up the suggestion pressed
  // next. If the text box is missing, nothing is typed and that next press reports the failure.
  if (auto* body = walk.need<Gtk::TextView>("crm-body")) body->get_buffer()->set_text("OK pour jeudi, voir avec @Sof");
  if (!walk.press("crm-mention-team-u-sales")) return demo::fail("the colleague was not suggested");
  walk.press("crm-follow-3");
  walk.shot("log-sheet-filled");
  walk.press("crm-log-save");
  // Waits up to 8 seconds for a message bar showing exactly this text in the language of the walk,
  // so the check works for each --lang. Another message showing at the time does not end the wait.
  const auto says = [&](const std::string& key) {
    return ui_test::pumpUntil(
        [&] {
          auto& bar = root.windowHost().snackBars();
          return bar.showing() && bar.text() == app::tr(key, options.language);
        },
        8s);
  };
  if (!says("crmSaved")) return demo::fail("the call was not logged");
  walk.shot("logged");
  std::cout << "ok   a call with a colleague named and a follow-up was logged from the clients' row\n";

  ui_test::pumpUntil([] { return false; }, 1500ms);
  // Goes straight to the route instead of through the more screen, which was already walked above.
  root.router().go("/more/leads");
  if (!walk.press("crm-lead-card-lead-2")) return demo::fail("the leads did not show");
  if (!ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("crm-lead-qualification") != nullptr; }, 8s))
    return demo::fail("the lead's record did not open");
  ui_test::pumpUntil([] { return false; }, 1s);
  walk.shot("lead-record");
  // This picture is an extra: if the list is not shown it is left out and the walk goes on.
  if (auto* list = walk.shown<Gtk::ScrolledWindow>("crm-lead-record-list")) {
    auto adjustment = list->get_vadjustment();
    // GTK limits the value to the upper bound less one page, so asking for the upper bound lands
    // exactly at the end of the list.
    adjustment->set_value(adjustment->get_upper());
    walk.shot("lead-record-people");
  }
  walk.press("crm-lead-record-close");
  root.router().go("/more/quotes");
  if (!ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("crm-quotes-intro") != nullptr; }, 8s))
    return demo::fail("the quotes did not show");
  walk.shot("quotes");
  std::cout << "ok   a lead's record and the quotes list opened\n";
  return 0;
}
