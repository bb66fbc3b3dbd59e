// The texts every supply screen shows alike: placeholders, days under two zones, unit
// labels in two languages, departments, pill labels and colours, and the user text of
// each kind of failure.
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <stdexcept>

#include "data/supply/supply_labels.h"
#include "support/zone_guard.h"

namespace {

namespace colors = app::supply::status_colors;

// Packs a bad-response HTTP failure into an exception_ptr, the form supplyErrorText takes, so the
// tests need no throw and catch. Status and body are the parts that vary between cases; the
// message and request are fixed.
std::exception_ptr refusal(int status, std::string body) {
  fw::HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return std::make_exception_ptr(
      fw::HttpException(fw::HttpErrorKind::badResponse, "refused", fw::HttpRequest::get("/x"), response));
}

}  // namespace

TEST(SupplyLabels, PlaceholdersAreFilledInOrder) {
  // The second pair of braces holds name and value pairs, and the name is written without the
  // braces that mark it in the text.
  EXPECT_EQ(app::supply::trArgs("en", "supErrInsufficientN", {{"available", "3.5"}}),
            "Not enough in stock: 3.5 available.");
  // An argument the text has no place for is ignored, and a placeholder without an argument stays
  // visible as written.
  EXPECT_EQ(app::supply::trArgs("en", "supErrInsufficientN", {{"other", "1"}}),
            "Not enough in stock: {available} available.");
  // Arguments are applied one after the other to the growing text: {available} first becomes {x},
  // then the x argument turns that into y. A value holding a later placeholder is therefore filled
  // too.
  EXPECT_EQ(app::supply::trArgs("en", "supErrInsufficientN", {{"available", "{x}"}, {"x", "y"}}),
            "Not enough in stock: y available.");
  // A value equal to its own placeholder goes in once and is not searched again, so the call ends
  // with the text unchanged instead of looping.
  EXPECT_EQ(app::supply::trArgs("en", "supErrInsufficientN", {{"available", "{available}"}}),
            "Not enough in stock: {available} available.");
}

TEST(SupplyLabels, DaysAndTimesOnTheOrganisationsClock) {
  // Whatever the desktop's zone, an instant reads on the organisation's clock; Arabic keeps
  // the day and the time together and in order between left-to-right isolates.
  const struct {
    Glib::DateTime at;
    // An empty zone reads as UTC and not as the desktop's zone: the third row expects 23:30 under
    // each of the three desktops.
    const char* zone;
    const char* language;
    const char* day;
    const char* dayTime;
  } cases[] = {
      {Glib::DateTime::create_utc(2025, 2, 1, 9, 5, 0), "Africa/Algiers", "en", "01/02/2025", "01/02/2025 10:05"},
      {Glib::DateTime::create_utc(2025, 3, 4, 23, 30, 0), "Africa/Algiers", "fr", "05/03/2025", "05/03/2025 00:30"},
      {Glib::DateTime::create_utc(2025, 3, 4, 23, 30, 0), "", "en", "04/03/2025", "04/03/2025 23:30"},
      {Glib::DateTime::create_utc(2025, 3, 4, 23, 30, 0), "Africa/Algiers", "ar", "\u206605/03/2025\u2069",
       "\u206605/03/2025 00:30\u2069"},
  };
  // The desktops lie on both sides of UTC. 23:30 UTC on 4 March is 18:30 the same day in New York
  // but 08:30 on 5 March in Tokyo, so a formatter that used the desktop's zone would show a wrong
  // hour in both and a wrong day in one.
  for (const char* desktop : {"UTC", "America/New_York", "Asia/Tokyo"}) {
    testsupport::ZoneGuard guard(desktop);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(desktop) + " " + c.zone + " " + c.language);
      // to_local runs while the guard is in force, so the formatter receives the same instant
      // carrying the desktop's offset and has to convert it itself: 09:05 UTC must come out as
      // 10:05 for Algiers whichever offset it arrives with.
      EXPECT_EQ(app::supply::formatDay(c.at.to_local(), c.zone, c.language), c.day);
      EXPECT_EQ(app::supply::formatDayTime(c.at.to_local(), c.zone, c.language), c.dayTime);
    }
    // A missing date gives a bare dash, and in Arabic too it carries no isolates around it.
    EXPECT_EQ(app::supply::formatDay(std::nullopt, "Africa/Algiers", "en"), "—");
    EXPECT_EQ(app::supply::formatDayTime(std::nullopt, "Africa/Algiers", "ar"), "—");
  }
}

TEST(SupplyLabels, UnitsInEnglishAndFrench) {
  // Columns are the unit as received, then its English and French labels. Known units match
  // whatever their case, accents or spacing, and blank or missing ones give an empty label. An
  // unknown unit comes back trimmed with its case kept, as " Sacs " does. The match is on the
  // whole text: "kg m2" becomes kg/m², while "kg/m2" is unknown and stays as typed.
  const std::vector<std::tuple<std::optional<std::string>, std::string, std::string>> units{
      {std::nullopt, "", ""},
      {"", "", ""},
      {"   ", "", ""},
      {"M3", "m³", "m³"},
      {"metre cube", "m³", "m³"},
      {"  Mètre  \t Cube ", "m³", "m³"},
      {"Mètre carré", "m²", "m²"},
      {"KG", "kg", "kg"},
      {"Kilo gramme", "kg", "kg"},
      {"Litre", "L", "L"},
      {"L", "L", "L"},
      {"kg m2", "kg/m²", "kg/m²"},
      {"kg/m2", "kg/m2", "kg/m2"},
      {"Unité", "pcs", "pc"},
      {"U", "pcs", "pc"},
      {"PCS", "pcs", "pc"},
      {"J", "day", "jour"},
      {"Palette", "pallet", "palette"},
      {" Sacs ", "Sacs", "Sacs"},
      {"m²", "m²", "m²"},
  };
  for (const auto& [unit, en, fr] : units) {
    SCOPED_TRACE(unit.value_or("<none>"));
    EXPECT_EQ(app::supply::supUnitLabel("en", unit), en);
    EXPECT_EQ(app::supply::supUnitLabel("fr", unit), fr);
  }
  // The token trims the ends, lowers the case, strips accents and cuts inner runs of white space
  // to one space. That is how "  Mètre  \t Cube " and "metre cube" can meet on one key.
  EXPECT_EQ(app::supply::unitToken("  Ça  Va "), "ca va");
}

TEST(SupplyLabels, DepartmentsAndPills) {
  EXPECT_EQ(app::supply::departmentLabel("fr", "fleet"), "Flotte");
  EXPECT_EQ(app::supply::departmentLabel("en", "plant"), "Concrete plant");
  // An unknown department shows its raw code, so the screen has a text even for a code without a
  // translation.
  EXPECT_EQ(app::supply::departmentLabel("fr", "quarry"), "quarry");
  // Columns are key prefix, status, label and colour. The archived row has no translation and
  // falls back to the bare status, without the prefix, on grey. Disputed shows that a translated
  // status can be grey as well.
  const std::vector<std::tuple<const char*, const char*, std::string, std::uint32_t>> pills{
      {"supRc_", "pending_check", "To check", colors::amber},
      {"supPo_", "closed", "Closed", colors::green},
      {"supCt_", "open", "In progress", colors::amber},
      {"offInv_", "disputed", "Disputed", colors::grey},
      {"supSt_", "archived", "archived", colors::grey},
      {"supRc_", "partially_accepted", "Partly accepted", colors::orange},
      {"supSt_", "partially_received", "Partly received", colors::teal},
      {"supPo_", "sent", "Sent", colors::amber},
  };
  for (const auto& [prefix, status, label, color] : pills) {
    SCOPED_TRACE(std::string(prefix) + status);
    EXPECT_EQ(app::supply::statusLabel("en", prefix, status), label);
    // The colour is looked up from the status alone, without the prefix, so one status word has
    // the same colour on orders, receipts and requests.
    EXPECT_EQ(app::supply::statusPillColor(status), color);
  }
  EXPECT_EQ(app::supply::statusLabel("fr", "supSt_", "submitted"), "En attente d'approbation");
}

TEST(SupplyLabels, ErrorTextsByKind) {
  // U+202F, the narrow no-break space that groups thousands in amounts; an ordinary space in the
  // expected text would not match.
  const std::string nnbsp = "\u202F";
  // Rows go from the specific to the general. A known error code in the body comes first and uses
  // its figure if there is one: a limit of 150000 is written out, a missing limit gives the
  // sentence without it. For 409, 422 and 500 the server's message comes next, then a fixed text.
  // 403 and 404 ignore the message, so "Role X lacks purchasing.approve" does not reach the user.
  // A failure that is not HTTP reads like a 500 with an empty body.
  const std::vector<std::pair<std::exception_ptr, std::string>> cases{
      {refusal(403, R"({"error": "over_limit", "limit": 150000})"),
       "Above your approval limit (150" + nnbsp + "000 DA): a higher approver must decide."},
      {refusal(403, R"({"error": "over_limit"})"), "This amount is above your approval limit."},
      {refusal(409, R"({"error": "insufficient_stock", "available": 3.5})"), "Not enough in stock: 3.5 available."},
      {refusal(409, R"({"error": "insufficient_stock"})"), "Not enough in stock."},
      {refusal(403, R"({"message": "Role X lacks purchasing.approve"})"), "Your role does not allow this action."},
      {refusal(409, R"({"message": "Changed by Amel"})"), "Changed by Amel"},
      {refusal(409, "{}"), "Someone changed this in the meantime. Refresh and try again."},
      {refusal(422, R"({"message": "Bad line"})"), "Bad line"},
      {refusal(400, "{}"), "The server refused the data. Check the fields."},
      {refusal(500, R"({"message": "Down for maintenance"})"), "Down for maintenance"},
      {refusal(500, "{}"), "Could not load live data. Check connection and retry."},
      {refusal(404, R"({"message": "x"})"), "Not found, or not available yet."},
      {std::make_exception_ptr(
           fw::HttpException(fw::HttpErrorKind::connectionError, "down", fw::HttpRequest::get("/x"))),
       "No connection to the server."},
      {std::make_exception_ptr(std::logic_error("oops")), "Could not load live data. Check connection and retry."},
  };
  // An exception_ptr has no readable form to print, so the row's index identifies a failing case.
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(app::supply::supplyErrorText("en", cases[i].first), cases[i].second) << "case " << i;
  EXPECT_EQ(app::supply::supplyErrorText("fr", refusal(403, "{}")), "Votre rôle ne permet pas cette action.");
}
