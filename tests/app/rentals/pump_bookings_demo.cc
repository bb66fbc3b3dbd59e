// The pump bookings walked by eye over a small stateful loopback backend, a picture per
// step: a pump requested for a day, approved with a pump, started and finished, its
// rental note written per m³ with 19 % VAT and issued, then a note with no booking
// written and printed. The printing channel writes each document it is given to
// DIR/<language>-<job name>.pdf, as printing to a file would.
//   pump_bookings_demo [--lang=en|fr|ar] --shots=DIR   (under xvfb-run)
#include <async/spawn.h>
#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <gtkmm.h>
#include <ui/segmented_choice.h>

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
#include "data/rentals/rental_amounts.h"
#include "demo_rental_rig.h"
#include "framework/ui/page_window.h"
#include "data/printing/printing_provider.h"
#include "features/rentals/pump_bookings_section.h"
#include "features/rentals/rental_note_pdf.h"

using namespace shared_data;
using nlohmann::json;

namespace {

// The section is opened on this day and the backend dates its notes to it, so the walk does not
// depend on today's date. The note numbers built below carry the same year as fixed text.
const char* const kDay = "2024-05-03";
const char* const kPlant = R"({"name": "Centrale Est", "legalName": "SARL Béton de l'Est",
  "address": "Zone industrielle, Rouiba", "phone": "0550 12 34 56", "taxIdentifier": "001616012345678",
  "commercialRegistration": "16/00-1234567B16", "statisticalIdentifier": "098716010012345",
  "taxArticle": "16012345678"})";
// The first pump has a rate per day and one per m³, the second a day rate alone. The walk fits
// this: the note per m³ is written for p1 and the note per day for p2.
const json kPumps = json::parse(R"([
  {"id": "p1", "name": "Pompe Putzmeister 42", "plate": "01234-116-16", "category": "pump",
   "rentalDayRate": 45000, "rentalVolumeRate": 850},
  {"id": "p2", "name": "Pompe Schwing 36", "plate": "05678-116-16", "category": "pump", "rentalDayRate": 38000}])");

// What the server keeps: the day's bookings and rental notes.
struct Backend {
  json bookings = json::array();
  json notes = json::array();

  static json body(const testsupport::RecordedRequest& r) { return json::parse(r.body); }
  // Null when no booking has that id. The pointer goes into the array itself, so a handler can
  // change the booking through it, but it holds only until the next push_back, which may move the
  // elements.
  json* booking(const std::string& id) {
    for (json& b : bookings)
      if (b["id"] == id) return &b;
    return nullptr;
  }
  static std::string customerName(const json& id) { return id == "c7" ? "Sarl Bâtir" : "Cosider Construction"; }
  // An unknown id gives a JSON null, and reading "name" from that temporary gives null again
  // instead of throwing, because it is not const.
  static json vehicle(const json& id) {
    for (const json& pump : kPumps)
      if (pump["id"] == id) return pump;
    return nullptr;
  }

  // Writes a note from the posted draft; fromBooking is null for a note that has no booking. The
  // totals come from the app's own rentalNoteAmounts, and a draft it refuses is answered with 422
  // before anything is stored, so it uses up no number.
  LoopbackReply note(const json& draft, const json* fromBooking) {
    const std::string basis = draft.value("basis", "day");
    // An absent key stays an empty optional, which leaves rentalNoteAmounts to decide what a
    // missing price or tax rate means. A key that is present must hold a number, or get throws.
    const auto number = [&](const char* key) {
      return draft.contains(key) ? std::optional<double>(draft[key].get<double>()) : std::nullopt;
    };
    const auto days =
        draft.contains("days") ? std::optional<std::int64_t>(draft["days"].get<std::int64_t>()) : std::nullopt;
    const auto amounts =
        app::rentalNoteAmounts(basis, days, number("tvaRate"), number("unitPrice"), number("volumeM3"));
    if (!amounts) return LoopbackReply::json(422, R"({"message": "The amounts do not add up"})");
    json note = draft;
    // Counted before the push, so the first note is n1 with BL-2024-0001 and the second n2 with
    // BL-2024-0002. The routes in serve and the last steps of the walk name these ids.
    const std::size_t index = notes.size() + 1;
    note["id"] = "n" + std::to_string(index);
    note["number"] = "BL-2024-000" + std::to_string(index);
    note["status"] = draft.value("issue", false) ? "issued" : "draft";
    note["date"] = std::string(kDay) + "T08:00:00Z";
    note["quantity"] = amounts->quantity;
    note["amountHt"] = amounts->amountHt;
    note["tvaAmount"] = amounts->tvaAmount;
    note["amountTtc"] = amounts->amountTtc;
    note["tvaRate"] = draft.value("tvaRate", 0.0);
    // The booking is read through a pointer to const, where [] does not add a missing key, so
    // customer and vehicle must be there already. The vehicle is set by an approval that names a
    // pump, which therefore has to come before the note.
    if (fromBooking) {
      note["bookingId"] = (*fromBooking)["id"];
      note["customer"] = (*fromBooking)["customer"];
      note["vehicle"] = (*fromBooking)["vehicle"];
      note["booking"] = {{"bookingNumber", (*fromBooking)["bookingNumber"]}};
    } else {
      note["customer"] = {{"name", customerName(draft["customerId"])}};
      note["vehicle"] = {{"name", vehicle(draft["vehicleId"])["name"]}};
    }
    notes.push_back(note);
    return LoopbackReply::json(200, json{{"note", note}}.dump());
  }

  // The handlers keep this, so the Backend must stay at its address while requests can arrive.
  // Replies passed as ready values are fixed here once; those built in a lambda show the bookings
  // and notes as they stand at each request.
  void serve(testsupport::LoopbackServer& server) {
    server.on("GET", "/api/v1/pump-bookings", [this](const auto&) {
      json pumps = json::array();
      for (const json& pump : kPumps)
        pumps.push_back({{"id", pump["id"]}, {"name", pump["name"]}, {"plate", pump["plate"]}});
      return LoopbackReply::json(200, json{{"bookings", bookings}, {"pumps", pumps}}.dump());
    });
    server.on("POST", "/api/v1/pump-bookings", [this](const auto& r) {
      json b = body(r);
      // Both numbers are taken before the push, so the first request becomes b1 with PB-0001. The
      // approve, status and rental-note routes are registered for b1 alone, so a second booking
      // could be listed but not moved on.
      b["id"] = "b" + std::to_string(bookings.size() + 1);
      b["bookingNumber"] = "PB-000" + std::to_string(bookings.size() + 1);
      b["status"] = "pending";
      b["customer"] = {{"name", customerName(b["customerId"])}};
      bookings.push_back(b);
      return LoopbackReply::json(200, json{{"booking", b}}.dump());
    });
    // Relies on b1 having been posted, since the pointer is used without a test for null.
    server.on("POST", "/api/v1/pump-bookings/b1/approve", [this](const auto& r) {
      json& b = *booking("b1");
      b["status"] = "approved";
      const json sent = body(r);
      // The pump is optional in an approval: without vehicleId the status changes and the booking
      // stays without a pump.
      if (sent.contains("vehicleId")) {
        b["vehicleId"] = sent["vehicleId"];
        b["vehicle"] = {{"name", vehicle(sent["vehicleId"])["name"]}};
      }
      return LoopbackReply::json(200, "{}");
    });
    // Takes whatever status is sent and checks no transition; which moves are offered is left to
    // the section.
    server.on("POST", "/api/v1/pump-bookings/b1/status", [this](const auto& r) {
      (*booking("b1"))["status"] = body(r)["to"];
      return LoopbackReply::json(200, "{}");
    });
    server.on("POST", "/api/v1/pump-bookings/b1/rental-note",
              [this](const auto& r) { return note(body(r), booking("b1")); });
    server.on("POST", "/api/v1/rental-notes", [this](const auto& r) { return note(body(r), nullptr); });
    server.on("GET", "/api/v1/rental-notes", [this](const auto&) {
      return LoopbackReply::json(200, json{{"notes", notes}}.dump());
    });
    // Both ids are registered ahead of the notes, so asking for one before it is written gives the
    // 404 below. The id is copied into a string the handler owns.
    for (const char* id : {"n1", "n2"})
      server.on("GET", std::string("/api/v1/rental-notes/") + id, [this, id = std::string(id)](const auto&) {
        for (const json& n : notes)
          if (n["id"] == id) return LoopbackReply::json(200, json{{"note", n}, {"plant", json::parse(kPlant)}}.dump());
        return LoopbackReply::json(404, R"({"message": "No such note"})");
      });
    server.on("GET", "/api/v1/customers", LoopbackReply::json(200, R"({"customers": [{"id": "c7", "name": "Sarl Bâtir"},
                                                         {"id": "c8", "name": "Cosider Construction"}]})"));
    server.on("GET", "/api/v1/vehicles", LoopbackReply::json(200, json{{"vehicles", kPumps}}.dump()));
    server.on(
        "GET", "/api/v1/construction-sites",
        LoopbackReply::json(200, R"({"sites": [{"id": "s1", "name": "Cité 500 logements", "customerId": "c7"}]})"));
  }
};

}  // namespace

int main(int argc, char** argv) {
  const demo::Options options = demo::parseOptions(argc, argv);
  if (options.shots.empty()) {
    std::cerr << "usage: pump_bookings_demo [--lang=en|fr|ar] --shots=DIR\n";
    return 2;
  }
  // Made before the first step because an ofstream, which the printing channel writes through,
  // does not create folders.
  std::filesystem::create_directories(options.shots);
  demo::Start start("org.tolbrenn.PumpBookingsDemo", TOLBRENN_TEST_BUNDLE_DATA);
  try {
    demo::RentalRig rig(options, {"planning.schedule", "planning.manage", "vehicles.read"});
    rig.extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue(std::string("Africa/Algiers")));
    Backend backend;
    // The routes are in place before the section is built, so its first requests already find an
    // answer.
    backend.serve(rig.server);
    app::LocaleDirection direction(rig.container());
    rig.window.set_decorated(false);
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    auto* section = Gtk::make_managed<app::PumpBookingsSection>(rig.container(), kDay, "Africa/Algiers");
    page->pack_start(*section, Gtk::PACK_SHRINK);
    rig.show(*page, 900, 1000);
    demo::Walk walk(rig, options.shots);
    const std::string lang = options.language;
    // Waits for the row before activating it, and then until the row is gone, so that what follows
    // acts on the sheet and not on an open picker.
    const auto pickCustomer = [&](const std::string& id) {
      rig.press("customer-picker");
      rig.waitShown("customer-row-" + id);
      rig.findAs<Gtk::ListBoxRow>("customer-row-" + id)->activate();
      rig.waitFor([&] { return !rig.find("customer-row-" + id); });
    };
    const auto type = [&](const std::string& field, const std::string& text) {
      rig.findAs<Gtk::Entry>(field + "-entry")->set_text(text);
    };
    // Each step is given a picture name, the presses to make and the condition that tells when the
    // result has arrived.
    walk.step(
        lang + "-1-empty-day", [] {}, [&] { return rig.shows("pump-none"); });
    walk.step(
        lang + "-2-request",
        [&] {
          rig.press("pump-request");
          rig.waitShown("pump-request-sheet");
          pickCustomer("c7");
          rig.findAs<fw::ui::SegmentedChoice>("pump-boom")->choice(2).clicked();
          type("pump-volume", "30");
          type("pump-notes", "Accès par la route de Rouiba");
        },
        [&] { return rig.shows("pump-site"); });
    walk.step(
        lang + "-3-pending", [&] { rig.press("pump-send"); }, [&] { return rig.shows("pump-approve-b1"); });
    walk.step(
        lang + "-4-pump-sheet", [&] { rig.press("pump-approve-b1"); }, [&] { return rig.shows("pump-pick-p1"); });
    // Choosing a pump is what approves the booking. The start button is a fitting sign of it,
    // since an approved booking without a pump has none.
    walk.step(
        lang + "-5-approved", [&] { rig.press("pump-pick-p1"); }, [&] { return rig.shows("pump-start-b1"); });
    // The button for a new note already shows on an approved booking, so it alone would not prove
    // the work is done; the done button must be gone too.
    walk.step(
        lang + "-6-done",
        [&] {
          rig.press("pump-start-b1");
          rig.press("pump-done-b1");
        },
        [&] { return rig.shows("pump-bon-new-b1") && !rig.find("pump-done-b1"); });
    walk.step(
        lang + "-7-note-sheet",
        [&] {
          rig.press("pump-bon-new-b1");
          rig.waitShown("bon-sheet");
          rig.findAs<fw::ui::SegmentedChoice>("bon-basis")->choice(1).clicked();
          // Typed with a decimal comma, so the step also needs the sheet to accept that form
          // before the save button turns sensitive.
          type("bon-volume", "28,45");
          type("bon-tva", "19");
        },
        [&] { return rig.findAs<Gtk::Button>("bon-save")->is_sensitive(); });
    walk.step(
        lang + "-8-note-issued", [&] { rig.press("bon-save"); },
        [&] { return rig.shows("pump-bon-b1") && !rig.find("bon-sheet"); });
    // At the day rate of 38000 that p2 has, two days make 76000 before tax, 14440 of tax at 19 %
    // and 90440 in all.
    walk.step(
        lang + "-9-no-booking-sheet",
        [&] {
          rig.press("pump-bon-hire");
          rig.waitShown("bon-sheet");
          rig.findAs<Gtk::ComboBoxText>("bon-pump")->set_active_id("p2");
          pickCustomer("c8");
          type("bon-days", "2");
          type("bon-tva", "19");
        },
        [&] { return rig.findAs<Gtk::Button>("bon-save")->is_sensitive(); });
    walk.step(
        lang + "-10-loose-note", [&] { rig.press("bon-save"); }, [&] { return rig.shows("pump-bon-hire-n2"); });
    walk.step(
        lang + "-11-printed",
        [&] {
          rig.press("pump-bon-hire-n2");
          rig.press("bon-print-n2");
        },
        [&] {
          // The channel puts the language and a dash before the job name and .pdf after it, so the
          // job name expected here is the note's title in that language, a dash and the number of
          // the second note.
          return std::filesystem::exists(options.shots + "/" + lang + "-" +
                                         app::RentalNotePrintLabels::of(lang).bonTitle + "-BL-2024-0002.pdf");
        });
  } catch (const std::exception& e) {
    std::cerr << "pump bookings demo: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
