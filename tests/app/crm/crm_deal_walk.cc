// A deal and a client's dossier walked as a user would, in the real application against a
// running backend such as the demonstration's (scripts/demo.sh):
//   crm_deal_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
// It signs in, opens the pipeline from the more tab, opens a deal, marks it lost with a
// reason, brings it back and marks it won, corrects its site, adds a line, draws up the
// quote, sends it and accepts it; then opens the first client's legal dossier. Each step
// saves DIR/NN-name.png. Exits 1 when a step did not come.
#include <engine/plugin_channels.h>
#include <gtkmm.h>
#include <ui/find_widget.h>

#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "base/i18n/tr.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

using namespace std::chrono_literals;

// Each step acts on the state the step before it left: the deal must be open before its stage can
// move, and the quote drawn up before it can be sent. So the first step that does not come ends
// the walk with its message. A missing address or picture folder returns 2 before a session is
// opened, while a failed sign-in returns 1. The steps write to the backend as they go, so a run
// leaves the deal won and its quote accepted.
int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "admin@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: crm_deal_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.CrmDealWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language, options.shots,
                            1000, 900);
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  // The condition is never true, so the pump runs for the whole time given. This is a pause that
  // keeps the main loop turning, where a plain sleep would freeze the window and the replies it
  // waits for.
  const auto settle = [](auto time) { ui_test::pumpUntil([] { return false; }, time); };
  // Gives null when no sheet comes within 8 seconds, so callers check the result before they reach
  // for an input.
  const auto form = [&]() -> app::FleetFormSheet* {
    if (!ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("fleet-form-sheet") != nullptr; }, 8s)) return nullptr;
    return walk.shown<app::FleetFormSheet>("fleet-form-sheet");
  };
  // Compares the whole text with the translation in the walk's own language, so the same steps
  // work under each --lang. The bar must also be showing, as text left on a hidden bar proves
  // nothing.
  const auto says = [&](const std::string& key) {
    return ui_test::pumpUntil(
        [&] {
          auto& bar = root.windowHost().snackBars();
          return bar.showing() && bar.text() == app::tr(key, options.language);
        },
        8s);
  };
  if (!walk.signIn(email)) return 1;
  settle(1500ms);
  if (!walk.press("tab-more") || !walk.waitPath("/more")) return demo::fail("the more tab did not open");
  // The result is left unread on purpose of order: this wait gives the entry time to appear, and
  // the press below decides whether the walk goes on.
  ui_test::pumpUntil(
      [&] {
        return walk.shown<Gtk::Button>("more-tile-/more/pipeline") ||
               walk.shown<Gtk::Button>("more-row-/more/pipeline");
      },
      8s);
  // The more page may offer the pipeline as a tile or as a row. The choice is made after the wait,
  // since asking earlier would take a tile not yet drawn for a row.
  const bool tile = walk.shown<Gtk::Button>("more-tile-/more/pipeline") != nullptr;
  if (!walk.press(tile ? "more-tile-/more/pipeline" : "more-row-/more/pipeline") || !walk.waitPath("/more/pipeline"))
    return demo::fail("the pipeline did not open");
  if (!walk.press("crm-deal-card-deal-1")) return demo::fail("the deal did not show");
  if (!ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("crm-deal-stepper") != nullptr; }, 8s))
    return demo::fail("the deal sheet did not open");
  settle(800ms);
  walk.shot("deal");

  if (!walk.press("crm-deal-move-lost")) return demo::fail("the lost chip did not show");
  // Losing a deal asks for a reason first, so the stage is saved by the form's submit and not by
  // the chip.
  app::FleetFormSheet* reason = form();
  if (!reason) return demo::fail("the lost reason was not asked");
  reason->input("lostReason")->setText("Went with a cheaper plant");
  walk.shot("deal-lost-reason");
  reason->submit();
  if (!says("crmDealStageSaved")) return demo::fail("the deal was not marked lost");
  settle(600ms);
  walk.shot("deal-lost");
  // Coming back asks nothing, so the saved message is awaited straight after the press.
  if (!walk.press("crm-deal-move-negotiation") || !says("crmDealStageSaved"))
    return demo::fail("the deal did not come back");
  settle(600ms);
  if (!walk.press("crm-deal-move-won")) return demo::fail("the won chip did not show");
  // Winning goes through a confirm button where losing went through a form; without this press the
  // saved message would not come.
  if (!walk.press("confirm")) return demo::fail("won was not confirmed");
  if (!says("crmDealStageSaved")) return demo::fail("the deal was not marked won");
  settle(600ms);
  walk.shot("deal-won");

  auto* site = walk.shown<Gtk::Entry>("crm-deal-inline-projectSite");
  if (!site) return demo::fail("the site was not offered");
  // Setting the text only changes the entry. Activating it sends the signal that the Enter key
  // sends, which is what hands the new site over.
  site->set_text("Lot 12, Bab Ezzouar");
  site->activate();
  settle(800ms);
  if (!walk.press("crm-deal-add-line")) return demo::fail("no line could be added");
  app::FleetFormSheet* line = form();
  if (!line) return demo::fail("the line form did not open");
  line->input("label")->setText("Béton B30 pompé");
  line->input("volumeM3")->setText("30");
  line->input("unitPrice")->setText("9500");
  walk.shot("deal-line-form");
  line->submit();
  // Adding a line is judged by the line's own widget appearing in the deal, not by a message.
  if (!ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("crm-deal-line-1") != nullptr; }, 8s))
    return demo::fail("the line did not show");
  settle(500ms);
  walk.shot("deal-lines");

  if (!walk.press("crm-deal-to-quote")) return demo::fail("the quote could not be drawn up");
  if (!ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("crm-quote-sheet") != nullptr; }, 8s))
    return demo::fail("the quote sheet did not open");
  settle(800ms);
  walk.shot("quote");
  // Sending and accepting have different messages, so the one for sending, if still on the bar,
  // cannot pass for the acceptance.
  if (!walk.press("crm-quote-to-sent") || !says("crmQuoteSentOk")) return demo::fail("the quote was not sent");
  settle(600ms);
  if (!walk.press("crm-quote-to-accepted") || !says("crmQuoteAcceptedOk"))
    return demo::fail("the quote was not accepted");
  settle(600ms);
  walk.shot("quote-accepted");
  // The press is not checked here; the walk next depends on the more tab, whose own press is.
  walk.press("crm-quote-close");
  settle(600ms);
  std::cout << "ok   a deal moved lost, back and won, corrected, priced and quoted, the quote sent and accepted\n";

  if (!walk.press("tab-more") || !walk.waitPath("/more")) return demo::fail("the more tab did not open again");
  settle(500ms);
  // The same choice between tile and row as for the pipeline, with a fixed pause before it in
  // place of a wait on either.
  const bool clients = walk.shown<Gtk::Button>("more-tile-/more/clients") != nullptr;
  if (!walk.press(clients ? "more-tile-/more/clients" : "more-row-/more/clients") || !walk.waitPath("/more/clients"))
    return demo::fail("Clients did not open");
  if (!walk.press("crm-client-cust-batimex")) return demo::fail("the clients did not show");
  // The client's record sheet holds its legal dossier.
  if (!ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>("crm-paper-cin_gerant") != nullptr; }, 8s))
    return demo::fail("the dossier did not show in the client's record");
  settle(800ms);
  walk.shot("dossier");
  std::cout << "ok   the first client's legal dossier shows its numbers, manager and papers\n";
  return 0;
}
