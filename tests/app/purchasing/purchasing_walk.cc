// Buying, serving and deciding walked in the real application against a running backend,
// a picture per step: a buyer compares two shops (the first with a position), picks one,
// photographs the purchase and records it, then says why another could not be bought; the
// stock manager serves a request from the shelf through the picker and hands another over
// after a photo; the author scans a paper onto a returned request and sends it for
// approval; an approver approves a request above the limit from the approvals list.
#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>

#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/support/app_walk.h"
#include "base/i18n/tr.h"
#include "data/device/geolocation_backend.h"
#include "data/device/location_service.h"
#include "data/device/location_service_provider.h"
#include "framework/ui/ui_test_support.h"
#include "shell/root/ruruz_idi_app.h"

using namespace std::chrono_literals;

namespace {

// A location service that grants the first question only, at a fixed place.
class FirstTimeLocation final : public app::GeolocationBackend {
 public:
  fw::Task<bool> serviceEnabled(fw::Cancellable) override { co_return true; }
  // Both answers hang on two members. Before the first request asked_ is 0, so this denies. After
  // it asked_ is 1 and this grants until currentPosition sets located_. From then on it denies
  // again, so a caller that checks first must send a second request.
  fw::Task<Permission> checkPermission(fw::Cancellable) override {
    co_return asked_ == 1 && !located_ ? Permission::whileInUse : Permission::denied;
  }
  fw::Task<Permission> requestPermission(fw::Cancellable) override {
    // The count goes up before the comparison: the first call makes it 1 and grants, the second
    // makes it 2 and denies, as does each later one. Requests alone are counted, so checks may
    // come in whatever number.
    co_return ++asked_ == 1 ? Permission::whileInUse : Permission::denied;
  }
  fw::Task<app::GeoPosition> currentPosition(fw::Cancellable) override {
    // Reading the position uses up the grant. Without this, checkPermission would still grant for
    // the second shop, which has to be added without a position.
    located_ = true;
    co_return app::GeoPosition{36.7538, 3.0588, 12.0};
  }
  std::optional<app::GeoPosition> lastKnownPosition() const override { return std::nullopt; }

 private:
  int asked_ = 0;
  bool located_ = false;
};

}  // namespace

// Exits with 2 on missing arguments, 1 when the sign-in or at least one step failed, and 0
// otherwise. The steps share one session and change the backend's data as they go, so they need
// their order and a backend that holds the requests named here in the expected states, such as
// pr-2 and pr-13 approved and ready to buy.
int main(int argc, char** argv) {
  demo::Options options = demo::parseOptions(argc, argv);
  // An omitted option and an empty one both give an empty string, so the test below covers the two
  // cases.
  const std::string api = demo::optionOf(options.rest, "--api=", "");
  if (api.empty() || options.shots.empty()) {
    std::cerr << "usage: purchasing_walk --api=URL --shots=DIR [--lang=en|fr|ar]\n";
    return 2;
  }
  demo::WalkSession session("org.tolbrenn.PurchasingWalk", TOLBRENN_TEST_BUNDLE_DATA, api, options.language, options.shots, 1000, 900, {app::locationServiceProvider.overrideWithValue(
                                       std::make_shared<app::LocationService>(std::make_shared<FirstTimeLocation>()))});
  app::RuruzIdiApp& root = session.root;
  demo::AppWalk walk(session, options.shots);
  // The picture the user chooses in the file chooser.
  const std::string picture = session.chooseFilled(options.shots + "/photo.png", 800, 600, 0xDDE7F0FF);
  // Flushes after each write, so the log shows the last step reached even if the walk hangs or
  // crashes.
  std::cout << std::unitbuf;
  // A failed step does not stop the walk; failures are counted and decide the exit code at the
  // end. The condition is evaluated before the call, and its && chain stops at the first part that
  // fails, so a page that never came is not pressed.
  const auto step = [&](bool ok, const std::string& what) { return walk.step(ok, what); };
  const std::string language = options.language;
  // Compares with the translation in the walk's language, so the same keys serve each --lang
  // value. The match is on the whole text, and the message must still be showing when polled.
  const auto says = [&](const std::string& key) {
    return ui_test::pumpUntil(
        [&] {
          auto& bar = root.windowHost().snackBars();
          return bar.showing() && bar.text() == app::tr(key, language);
        },
        8s);
  };
  const auto shows = [&](const std::string& name) {
    return ui_test::pumpUntil([&] { return walk.shown<Gtk::Widget>(name) != nullptr; }, 8s);
  };
  // The widget is looked up again on each poll, so one that appears late or is replaced meanwhile
  // is still found. A missing widget counts as not sensitive yet.
  const auto sensitive = [&](const std::string& name) {
    return ui_test::pumpUntil(
        [&] {
          auto* widget = walk.shown<Gtk::Widget>(name);
          return widget && widget->is_sensitive();
        },
        10s);
  };
  // Does not wait: an entry that is not shown at this moment gives false. Callers put shows() in
  // front of it.
  const auto type = [&](const std::string& name, const std::string& text) {
    auto* entry = walk.shown<Gtk::Entry>(name);
    if (entry) entry->set_text(text);
    return entry != nullptr;
  };
  // Presses confirm only when both fields were filled, but takes the picture either way, so a
  // failed dialog can be seen. The awaited row is numbered by the name: the Droguerie expects
  // sv-new-1, any other name sv-new-2. The two shops must therefore be added in that order, and a
  // third would need a number of its own.
  const auto addShop = [&](const std::string& name, const std::string& price) {
    walk.press("shop-add");
    bool ok = shows("shop-add-name") && type("shop-add-name", name) && type("shop-add-price", price);
    walk.shot("shop-dialog");
    ok = ok && walk.press("confirm");
    return ok && shows("shop-visit-sv-new-" + std::to_string(name == "Droguerie Bab El Oued" ? 1 : 2));
  };

  // One account plays buyer, stock manager, author and approver, so this is the only sign-in, and
  // nothing after it makes sense without it.
  if (!walk.signIn("admin@demo.test")) return 1;
  // The condition is never true, so this runs the main loop for the full 1.5 seconds.
  ui_test::pumpUntil([] { return false; }, 1500ms);  // the shell settles on its first tab
  root.router().go("/supply");
  step(walk.waitPath("/supply"), "the supply hub");

  // The buyer.
  step(walk.press("supply-tile-/supply/buy") && walk.waitPath("/supply/buy"), "the \"To buy\" tile");
  step(shows("flow-request-pr-2"), "the approved requests");
  walk.shot("to-buy");
  step(walk.press("flow-request-pr-2") && walk.waitPath("/supply/buy/pr-2"), "a request's buy form");
  step(shows("shop-visit-sv-1"), "the shops compared so far");
  step(addShop("Droguerie Bab El Oued", "298,50") && shows("shop-visit-sv-new-1-map"),
       "a shop added where the buyer stands");
  // The map is looked for once, without waiting, which is why addShop must first have seen the
  // shop's row.
  step(addShop("Quincaillerie Hydra", "330") && !walk.shown<Gtk::Widget>("shop-visit-sv-new-2-map"),
       "a shop added without a position");
  walk.shot("shops");
  step(walk.press("shop-visit-sv-new-1-pick"), "the cheapest shop picked");
  // The purchase button is waited for because the photo has to arrive before it can be pressed.
  step(walk.press("buy-photo") && sensitive("buy-bought"), "the purchase photographed");
  walk.shot("buy-form");
  walk.press("buy-bought");
  step(says("flowBoughtDone"), "the purchase recorded");
  step(walk.waitPath("/supply/buy"), "back on the list");
  step(shows("flow-request-pr-13") && walk.press("flow-request-pr-13") && walk.waitPath("/supply/buy/pr-13"),
       "another request");
  walk.press("buy-cannot");
  step(shows("buy-cannot-reason") && type("buy-cannot-reason", "Introuvable chez les trois fournisseurs"),
       "the reason written");
  walk.shot("cannot-buy");
  walk.press("confirm");
  // The row may outlast the change of path while the list refreshes, so its absence is polled for
  // instead of read once.
  step(walk.waitPath("/supply/buy") &&
           ui_test::pumpUntil([&] { return !walk.shown<Gtk::Widget>("flow-request-pr-13"); }, 8s),
       "the impossible purchase recorded");
  walk.shot("to-buy-after");

  // The stock manager.
  root.router().go("/supply");
  step(walk.press("supply-tile-/supply/serve") && walk.waitPath("/supply/serve"), "the \"Requests to serve\" tile");
  step(shows("flow-request-pr-8"), "the requests to serve");
  walk.shot("to-serve");
  step(walk.press("flow-request-pr-8") && walk.waitPath("/supply/serve/pr-8"), "a request to serve");
  step(shows("stock-in-stock"), "the stock actions");
  walk.shot("serve-detail");
  walk.press("stock-in-stock");
  step(shows("shelf-item-it-3"), "the shelf picker found the belt");
  walk.shot("shelf-picker");
  walk.press("shelf-item-it-3");
  step(says("flowInStockDone"), "served from the shelf");
  step(shows("stock-handover"), "the request now waits for its hand-over");
  walk.shot("served");
  root.router().go("/supply/serve");
  step(walk.waitPath("/supply/serve") && shows("flow-request-pr-9") && walk.press("flow-request-pr-9") &&
           walk.waitPath("/supply/serve/pr-9"),
       "a received request");
  // shows() has to come first: it guards the pointer that is dereferenced after it. Sensitivity is
  // read at once here, before the photo is added, and the same button is waited for afterwards.
  step(shows("stock-handover") && !walk.shown<Gtk::Widget>("stock-handover")->is_sensitive(),
       "the hand-over waits for a photo");
  walk.press("attachments-add-handover_photo");
  step(sensitive("stock-handover"), "the photo of what goes out");
  walk.shot("handover");
  walk.press("stock-handover");
  step(says("flowHandoverDone"), "handed over");

  // The author, then an approver.
  root.router().go("/supply/requests");
  step(walk.waitPath("/supply/requests") && shows("supply-request-pr-11"), "my requests");
  // The search for the button is limited to this request's card, since the name carries no request
  // id. If the card is missing the press is skipped, and the next step fails on the path.
  if (auto* card = walk.shown<Gtk::Widget>("supply-request-pr-11")) walk.press("supply-request-open", card);
  step(walk.waitPath("/supply/requests/pr-11") && shows("request-submit"), "a returned request");
  walk.shot("returned");
  walk.press("attachments-add-paper_form");
  step(says("offAttachSaved"), "a paper scanned onto it");
  walk.press("request-submit");
  step(says("supSubmittedOk"), "sent for approval");
  step(ui_test::pumpUntil([&] { return !walk.shown<Gtk::Widget>("request-submit"); }, 8s), "no longer to send");
  walk.shot("submitted");
  root.router().go("/supply/approvals");
  step(walk.waitPath("/supply/approvals") && shows("supply-request-pr-12"), "the requests to approve");
  if (auto* card = walk.shown<Gtk::Widget>("supply-request-pr-12")) walk.press("supply-request-open", card);
  step(walk.waitPath("/supply/approvals/pr-12") && shows("request-over-limit"), "above the approver's limit");
  walk.shot("over-limit");
  // the approvals list below holds decision buttons of its own
  walk.press("supply-decide-approve", walk.shown<Gtk::Widget>("request-detail"));
  // The decision goes through a confirmation, so the button is waited for before it is pressed.
  step(shows("confirm") && walk.press("confirm"), "the approval confirmed");
  step(says("supDecided_approve") && walk.waitPath("/supply/approvals"), "back on the approvals list");
  step(ui_test::pumpUntil([&] { return !walk.shown<Gtk::Widget>("supply-request-pr-12"); }, 8s),
       "the approved request left the list");
  walk.shot("approvals-after");
  // Opens the request just approved under the requests path, since it has left the approvals list.
  root.router().go("/supply/requests/pr-12");
  step(shows("request-history-1"), "the history of each step");
  walk.shot("history");
  std::cout << (walk.failures() ? "FAIL " : "ok   ") << walk.failures() << " steps failed\n";
  return walk.failures() ? 1 : 0;
}
