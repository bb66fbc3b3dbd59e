// Receiving walked in the real application against a running backend, a picture per step:
// the supply hub's receiving tile, a part of a three-line order received with a delivery
// note number and a scan, the quality check refusing 3 of 10 on one line as damaged, and the
// receiving list without that receipt.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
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

#include "components/supply/qty_stepper.h"

using namespace std::chrono_literals;

namespace {

}  // namespace

int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  const std::string order = demo::optionOf(options.rest, "--order=", "po-3");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: receiving_walk --api=URL --shots=DIR [--order=ID] [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.ReceivingWalk", TOLBRENN_TEST_BUNDLE_DATA,
                            api, options.language, options.shots, 1000, 860);
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  // The scan the user chooses in the file chooser.
  session.chooseFilled(options.shots + "/scan.png", 1200, 1600, 0xF4F1E8FF);
  std::cout << std::unitbuf;
  const auto step = [&](bool ok, const std::string& what) { return walk.step(ok, what); };
  const std::string language = options.language;
  const auto says = [&](const std::string& key) {
    return ui_test::pumpUntil(
        [&] {
          auto& bar = root.windowHost().snackBars();
          return bar.showing() && bar.text() == app::tr(key, language);
        },
        8s);
  };

  if (!walk.signIn("admin@demo.test")) return 1;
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
  walk.type("supply-receive-delivery-note", "4471");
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
  std::cout << (walk.failures() ? "FAIL " : "ok   ") << walk.failures() << " steps failed\n";
  return walk.failures() ? 1 : 0;
}
