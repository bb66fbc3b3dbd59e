// The rental note detail walked by eye over a loopback server, a picture per step: a
// draft opened, printed to a file, issued, then cancelled with a reason. The printing
// channel writes each document it is given to DIR/<job or file name>.pdf, as printing to
// a file would.
//   rental_note_demo [--lang=en|fr|ar] --shots=DIR   (under xvfb-run)
#include <async/spawn.h>
#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <gtkmm.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/support/demo_start.h"
#include "app/support/demo_walk.h"
#include "components/locale_direction.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "demo_rental_rig.h"
#include "framework/ui/page_window.h"
#include "data/printing/printing_provider.h"
#include "features/rentals/rental_note_detail.h"
#include "features/rentals/rental_note_pdf.h"

using namespace shared_data;

namespace {

// The amounts agree with each other: 12.4 × 850 = 10540, 19 % of that is 2002.6, and the two add
// up to 12542.6. Keep them in step when changing one, and keep the number in step with the file
// name awaited in the print step.
const char* const kNote = R"({"id": "n1", "number": "BL-2024-0007", "status": "draft", "basis": "volume",
  "date": "2024-05-03T08:00:00Z", "hours": 6.5, "volumeM3": 12.35, "quantity": 12.4, "unitPrice": 850,
  "amountHt": 10540, "tvaRate": 19, "tvaAmount": 2002.6, "amountTtc": 12542.6, "notes": "Pompe 42 m, flèche dépliée",
  "customer": {"name": "Sarl Bâtir"}, "constructionSite": {"name": "Cité 500 logements"},
  "vehicle": {"name": "Pompe Putzmeister 42"}, "booking": {"bookingNumber": "PB-0003"}})";
const char* const kPlant = R"({"name": "Centrale Est", "legalName": "SARL Béton de l'Est",
  "address": "Zone industrielle, Rouiba", "phone": "0550 12 34 56", "taxIdentifier": "001616012345678",
  "commercialRegistration": "16/00-1234567B16", "statisticalIdentifier": "098716010012345",
  "taxArticle": "16012345678"})";

// The patch is a JSON merge patch: members it names replace those of the note, a null removes one,
// and "{}" leaves the draft as it is. The note is parsed afresh on each call, so patches do not
// build up from one answer to the next.
std::string answer(const std::string& patch) {
  nlohmann::json note = nlohmann::json::parse(kNote);
  note.merge_patch(nlohmann::json::parse(patch));
  return nlohmann::json{{"note", note}, {"plant", nlohmann::json::parse(kPlant)}}.dump();
}

}  // namespace

// Returns 2 when no picture folder is given, 1 when a step or the setup inside the try block
// throws, and 0 after the whole walk.
int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: rental_note_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  std::filesystem::create_directories(options.shots);
  demo::Start start("org.tolbrenn.RentalNoteDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    demo::RentalRig rig(options, {"planning.schedule"});
    // The answers are handed out in order, one per load: draft at opening, issued after the first
    // POST, cancelled after the second. A step that loaded the note once more would shift the
    // later ones.
    rig.server.on(
        "GET", "/api/v1/rental-notes/n1",
        testsupport::LoopbackServer::sequence(
            {LoopbackReply::json(200, answer("{}")), LoopbackReply::json(200, answer(R"({"status": "issued"})")),
             LoopbackReply::json(200, answer(R"({"status": "cancelled", "cancelReason": "Pompe en panne"})"))}));
    // The reply to the POST carries no status; the page learns the new one from its next GET.
    rig.server.on("POST", "/api/v1/rental-notes/n1/issue", LoopbackReply::json(200, "{}"));
    rig.server.on("POST", "/api/v1/rental-notes/n1/cancel", LoopbackReply::json(200, "{}"));
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    auto* page = Gtk::make_managed<Gtk::Box>();
    rig.show(*page, 720, 900);
    demo::Walk walk(rig, options.shots);
    const std::string lang = options.language;
    // Each step takes an action and a condition to wait for, and starts from the screen the step
    // before it left, so their order is fixed.
    walk.step(
        lang + "-1-draft",
        [&] { fw::spawn(app::showRentalNoteDetail(*page, rig.container(), "n1", "2024-05-03..2024-05-03"), "demo"); },
        [&] { return rig.shows("bon-number"); });
    walk.step(
        lang + "-2-printed", [&] { rig.press("bon-print-n1"); },
        [&] {
          // The title depends on the language, so the awaited file name is built from the same
          // labels as the printed note.
          return std::filesystem::exists(options.shots + "/" + lang + "-" +
                                         app::RentalNotePrintLabels::of(lang).bonTitle + "-BL-2024-0007.pdf");
        });
    // A draft already shows the cancel button, so that half alone would hold before the reload;
    // the issue button must be gone too.
    walk.step(
        lang + "-3-issued", [&] { rig.press("bon-issue-n1"); },
        [&] { return rig.shows("bon-cancel-n1") && !rig.find("bon-issue-n1"); });
    // The entry exists only once the cancel button has opened its dialog, hence the wait before
    // the text is set. The step ends unconfirmed, so the picture shows the typed reason.
    walk.step(
        lang + "-4-reason",
        [&] {
          rig.press("bon-cancel-n1");
          rig.waitShown("bon-cancel-reason");
          rig.findAs<Gtk::Entry>("bon-cancel-reason")->set_text("Pompe en panne");
        },
        [&] { return rig.shows("bon-cancel-confirm"); });
    // The reason line comes from the third canned answer, not from the typed text; the two merely
    // hold the same words.
    walk.step(
        lang + "-5-cancelled", [&] { rig.press("bon-cancel-confirm"); },
        [&] { return rig.shows("bon-line-reason") && !rig.find("bon-cancel-n1"); });
  } catch (const std::exception& e) {
    std::cerr << "rental note demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
