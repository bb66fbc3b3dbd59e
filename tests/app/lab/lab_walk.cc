// The lab's screens walked as a user would, in the real application against a running
// backend such as the demonstration's (scripts/demo.sh):
//   lab_walk --api=http://127.0.0.1:PORT --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]
// It signs in, opens the production board and its quality banner, the quality status, then
// on the concrete plan confirms the on-site load of order ord-102 through its time-limit
// reason and records a partial return, and records the outcome of the delivered load from
// its menu. Each step saves DIR/NN-name.png and prints one line. Exits 1 when a step fails.
#include <gtkmm.h>
#include <router/router.h>
#include <ui/chip.h>
#include <ui/dropdown.h>
#include <ui/find_widget.h>
#include <ui/text_field.h>

#include <functional>
#include <iostream>
#include <string>

#include "app/support/app_walk.h"
#include "components/fleet_form_input.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

namespace {

using namespace std::chrono_literals;

using demo::collect;

class Walk : public demo::AppWalk {
 public:
  using AppWalk::AppWalk;

  // Opens the menu of a delivery card and picks `value`.
  bool menu(const std::string& tripId, const std::string& value) {
    auto* card = wait("delivery-card-" + tripId);
    auto* button = card ? fw::ui::findWidgetAs<Gtk::MenuButton>(*card, "delivery-menu") : nullptr;
    if (!button || !button->get_popover()) return false;
    button->clicked();
    if (press("delivery-menu-" + value, button->get_popover())) return true;
    // A card scrolled below the visible part keeps its menu closed: take the entry itself.
    auto* entry = fw::ui::findWidgetAs<Gtk::Button>(*button->get_popover(), "delivery-menu-" + value);
    if (!entry) return false;
    entry->clicked();
    return true;
  }

};

void recordPartialReturn(Walk& walk, const std::string& volume) {
  walk.step(walk.press("qc-outcome-partially_returned"), "the partial return chip");
  if (auto* field = walk.wait<fw::ui::TextField>("qc-returned-volume")) field->setText(volume);
  if (auto* reason = walk.wait<fw::ui::Dropdown>("qc-return-reason")) reason->setSelected("slump_out_of_spec");
  if (auto* disposition = walk.wait<fw::ui::Dropdown>("qc-return-disposition")) disposition->setSelected("reused");
}

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string email = demo::optionOf(options.rest, "--email=", "admin@demo.test");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: lab_walk --api=URL --shots=DIR [--email=ADDRESS] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.LabWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, options.language, options.shots, 1000, 900);
  app::RuruzIdiApp& root = session.root;
  Walk walk(session, options.shots);

  if (!walk.signIn(email)) return 1;

  ui_test::pumpUntil([&] { return walk.path() == "/home"; }, 10s);
  ui_test::pumpUntil([] { return false; }, 1s);
  root.router().go("/production");
  walk.step(walk.wait("qc-board-banner") != nullptr, "the board's quality banner");
  walk.shot("board");
  walk.step(walk.press("qc-board-banner-open") && walk.waitPath("/production/quality"), "the banner's way in");
  walk.step(walk.wait("qc-limit-t3") != nullptr || walk.wait("qc-status-list") != nullptr, "the quality status");
  walk.shot("quality-status");

  root.router().go("/more/plan/ord-102");
  walk.step(walk.menu("trip-2", "confirm"), "the confirm entry of the load on site");
  walk.step(walk.press("volume-note-confirm"), "the delivered volume");
  if (walk.step(walk.wait("qc-reason-dialog") != nullptr, "the time-limit reason")) {
    walk.shot("time-limit-reason");
    if (auto* reason = walk.need<app::FleetFormInput>("qc-reason"))
      reason->setText("Pump jammed on site, concrete still workable");
    walk.press("qc-reason-ok");
  }
  if (walk.step(walk.wait("delivery-outcome-sheet") != nullptr, "the outcome sheet after the confirmation")) {
    recordPartialReturn(walk, "2,5");
    walk.shot("partial-return");
    walk.press("qc-outcome-save");
    walk.step(ui_test::pumpUntil([&] { return walk.snack().find(" — ") != std::string::npos; }, 10s),
              "the non-conformity line");
    walk.shot("outcome-saved");
  }
  walk.step(walk.menu("trip-3", "outcome"), "the outcome entry of the delivered load");
  if (walk.step(walk.wait("delivery-outcome-sheet") != nullptr, "the outcome sheet from the menu")) {
    walk.press("qc-outcome-rejected");
    if (auto* reason = walk.wait<fw::ui::Dropdown>("qc-return-reason")) reason->setSelected("customer_refused");
    if (auto* disposition = walk.wait<fw::ui::Dropdown>("qc-return-disposition")) disposition->setSelected("waste");
    walk.shot("rejected");
    walk.press("qc-outcome-save");
    walk.step(ui_test::pumpUntil([&] { return !walk.snack().empty() && !walk.shown("delivery-outcome-sheet"); }, 10s),
              "the rejected load's outcome");
    walk.shot("rejected-saved");
  }

  // The lab bench: the recent samples, today's crushing list and today's loads.
  root.router().go("/more/lab");
  walk.step(walk.wait("qc-samples-list") != nullptr, "the lab's samples");
  walk.shot("lab-samples");
  walk.press("qc-tab-due");
  walk.step(walk.wait("qc-due-list") != nullptr, "the crushing list");
  walk.shot("lab-due");
  walk.press("qc-tab-release");
  walk.step(walk.wait("qc-release-list") != nullptr, "the day's loads");
  walk.shot("lab-release");

  // The batch weights of a loaded trip, opened from its card on the board: weights typed
  // with commas, their deviations, the save, and a mistyped weight refused.
  root.router().go("/production");
  walk.step(walk.press("qc-batch-t4") && walk.waitPath("/production/batch"), "the board card's batch weights");
  walk.step(walk.wait("qc-weights-save") != nullptr, "the batch record");
  walk.shot("batch-record");
  const char* typed[][2] = {{"Ciment CEM II 42.5", "2835,5"}, {"Sable 0/4", "6700"}, {"Gravier 8/16", "8240,4"},
                            {"Eau", "1440"}, {"Plastifiant", "29,6"}};
  for (const auto& [label, text] : typed)
    if (auto* field = walk.wait<fw::ui::TextField>(std::string("qc-actual-") + label)) field->setText(text);
  walk.shot("batch-typed");
  walk.press("qc-weights-save");
  walk.step(ui_test::pumpUntil([&] { return !walk.snack().empty(); }, 10s), "the save's message");
  walk.shot("batch-saved");
  if (auto* field = walk.wait<fw::ui::TextField>("qc-actual-Eau")) field->setText("1 44O");
  walk.press("qc-weights-save");
  walk.shot("batch-mistyped");
  root.router().go("/production/batch");
  walk.step(walk.wait("qc-batch-picker") != nullptr, "the batched trips of today");
  walk.shot("batch-picker");
  return walk.failures() == 0 ? 0 : 1;
}
