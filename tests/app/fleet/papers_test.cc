// The papers' and licences' readers and days, and the driver file's records and bodies.
#include <gtest/gtest.h>
#include <support/zone_guard.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "data/fleet/driver_file_drafts.h"
#include "data/fleet/driver_file_records.h"
#include "data/fleet/licence_status.h"
#include "data/fleet/paper_days.h"
#include "data/fleet/vehicle_papers.h"

using app::CalendarDay;
using app::LicenceStatus;
using fw::Json;
using namespace std::chrono;

namespace {

CalendarDay calendarDay(int y, unsigned m, unsigned d) { return CalendarDay{year(y), month(m), std::chrono::day(d)}; }

// Sets just the two fields the status cases vary; the rest of the licence keeps its defaults.
app::DriverLicense licence(std::string status, std::optional<std::string> expires) {
  app::DriverLicense l;
  l.verificationStatus = std::move(status);
  l.expiresAt = std::move(expires);
  return l;
}

}  // namespace

TEST(PaperReaders, PapersOfOneVehicle) {
  const auto papers = app::VehiclePapers::fromJson(Json::parse(R"({"vehicleId": "v1", "soonDays": 30, "papers": [
      {"documentType": "insurance", "status": "valid", "documentId": "d1", "documentNumber": "N-1",
       "expiresAt": "2026-01-31", "required": true},
      {"status": "pending", "documentId": ""},
      {"documentType": 7, "status": "expired", "documentId": "d3", "documentNumber": 12, "expiresAt": "  "},
      "not a paper",
      {"documentType": "vignette", "status": "expiring"}]})"));
  // Five entries give four papers: the bare string is dropped without failing the list. The
  // vignette, fifth in the JSON, is therefore at index 3.
  ASSERT_EQ(papers.papers.size(), 4u);
  const auto& valid = papers.papers[0];
  EXPECT_EQ(valid.documentType, "insurance");
  EXPECT_EQ(valid.status, "valid");
  EXPECT_EQ(valid.documentId, "d1");
  EXPECT_EQ(valid.documentNumber, "N-1");
  EXPECT_EQ(valid.expiresAt, "2026-01-31");
  EXPECT_FALSE(valid.isMissing());
  EXPECT_FALSE(valid.isDue());
  const auto& pending = papers.papers[1];
  // An entry without a type is still kept, under "other".
  EXPECT_EQ(pending.documentType, "other");
  // "pending" is not kept as a status: this entry, which also has an empty document id, reads as
  // missing. The empty id itself becomes absent, not an empty string.
  EXPECT_EQ(pending.status, "missing");
  EXPECT_FALSE(pending.documentId);
  EXPECT_TRUE(pending.isMissing());
  const auto& expired = papers.papers[2];
  // A numeric type is turned into text, while a numeric document number below is dropped. The two
  // fields are read by different rules.
  EXPECT_EQ(expired.documentType, "7");
  EXPECT_FALSE(expired.documentNumber);  // a number is no text
  EXPECT_EQ(expired.expiresAt, "  ");    // not empty: kept as sent
  EXPECT_TRUE(expired.isDue());
  // Expiring but no document on file: missing, so not due.
  EXPECT_TRUE(papers.papers[3].isMissing());
  EXPECT_FALSE(papers.papers[3].isDue());

  // A body that is not an object, or whose "papers" is not a list, reads as no papers and does not
  // throw.
  for (const char* body : {"[]", "\"x\"", "null", R"({"papers": {"a": 1}})"}) {
    SCOPED_TRACE(body);
    EXPECT_TRUE(app::VehiclePapers::fromJson(Json::parse(body)).papers.empty());
  }
}

TEST(PaperReaders, FleetSummary) {
  const auto summary = app::FleetPapersSummary::fromJson(Json::parse(R"({"soonDays": 30, "vehicles": [
      {"vehicleId": "v1", "worst": "expired", "expired": "3", "expiring": 2.9, "missing": true, "nextExpiry": "x"},
      {"worst": "valid"},
      {"vehicleId": "v2", "worst": "ok", "expired": "three", "expiring": -1.5},
      {"vehicleId": 5, "worst": "valid", "missing": 1},
      {"vehicleId": "v1", "worst": "expiring", "expiring": 1},
      42]})"));
  // Six entries leave three vehicles: the one without an id and the bare 42 are dropped, and the
  // two for v1 share one key. What remains is v1, v2 and "5".
  ASSERT_EQ(summary.byVehicle.size(), 3u);
  const auto* v1 = summary.statusOf("v1");
  ASSERT_TRUE(v1);
  // The later entry for the same vehicle wins.
  EXPECT_EQ(v1->worst, "expiring");
  EXPECT_EQ(v1->expiring, 1);
  const auto* v2 = summary.statusOf("v2");
  ASSERT_TRUE(v2);
  // "ok" is not a known value for worst, so it falls back to "missing". An unknown answer is thus
  // never shown as all valid.
  EXPECT_EQ(v2->worst, "missing");
  EXPECT_FALSE(v2->allValid());
  // Text that is no number counts as 0.
  EXPECT_EQ(v2->expired, 0);
  // Fractions are cut toward zero, so -1.5 becomes -1 where rounding down would give -2. Negative
  // counts are not raised to 0.
  EXPECT_EQ(v2->expiring, -1);
  // The id was sent as the number 5 and is stored as text, so it is looked up as "5".
  const auto* five = summary.statusOf("5");
  ASSERT_TRUE(five);
  // allValid follows worst alone: it holds here although the same entry counts one missing paper.
  EXPECT_TRUE(five->allValid());
  EXPECT_EQ(five->missing, 1);
  // The entry without an id was dropped, not filed under the empty string.
  EXPECT_FALSE(summary.statusOf(""));

  // Reads the counts directly, because in the summary above the later v1 entry replaces these
  // values. Numeric text is accepted ("3" gives 3), 2.9 is cut to 2, and true is no number, so it
  // gives 0 and not 1.
  const auto counts = app::VehiclePapersStatus::fromJson(
      Json{{"vehicleId", "v"}, {"expired", "3"}, {"expiring", 2.9}, {"missing", true}});
  EXPECT_EQ(counts.expired, 3);
  EXPECT_EQ(counts.expiring, 2);
  EXPECT_EQ(counts.missing, 0);
  EXPECT_EQ(counts.worst, "missing");
  EXPECT_TRUE(app::FleetPapersSummary::fromJson(Json::parse("[1, 2]")).byVehicle.empty());
}

TEST(PaperDays, DayOfAnInstantAndOfABareDate) {
  struct Case {
    const char* text;
    std::optional<std::string> algiers;     // UTC+1
    std::optional<std::string> montevideo;  // UTC-3
  };
  // The day shown is the UTC date of the instant, not the local one: midnight UTC on 7 March is
  // still 21:00 on the 6th in Montevideo, yet both zones show the 7th. The zone matters only for a
  // time sent without one. 00:30 in Algiers is 23:30 UTC the day before, so 29/06; 22:30 in
  // Montevideo is 01:30 UTC the next day, so 01/07. 30 February is refused and does not roll over
  // into March.
  const std::vector<Case> cases = {
      {"2025-03-07T00:00:00Z", "07/03/2025", "07/03/2025"},
      // A date alone is its own day in every zone.
      {"2025-06-30", "30/06/2025", "30/06/2025"},
      {"20250630", "30/06/2025", "30/06/2025"},
      // A time without a zone is local time, then its UTC date.
      {"2025-06-30T00:30:00", "29/06/2025", "30/06/2025"},
      {"2025-06-30T22:30:00", "30/06/2025", "01/07/2025"},
      {"2025-06-30T23:30:00+02:00", "30/06/2025", "30/06/2025"},
      {"", std::nullopt, std::nullopt},
      {"soon", std::nullopt, std::nullopt},
      {"2025-02-30", std::nullopt, std::nullopt},
  };
  for (const char* zone : {"Africa/Algiers", "America/Montevideo"}) {
    // The zone has to be in place before the first formatting call, and each pass of the outer
    // loop holds its own guard.
    testsupport::ZoneGuard tz(zone);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + c.text);
      const bool algiers = std::string(zone) == "Africa/Algiers";
      EXPECT_EQ(app::formatPaperDay(std::string(c.text)), algiers ? c.algiers : c.montevideo);
    }
    EXPECT_FALSE(app::formatPaperDay(std::nullopt));
  }
}

TEST(PaperDays, DaysLeftAtTheEdges) {
  // Today is passed in, so the expected numbers do not depend on the clock.
  const CalendarDay today = calendarDay(2025, 6, 30);
  struct Case {
    std::optional<std::string> text;
    std::optional<int> left;
  };
  // A past day gives 0, not -1, so 0 covers both "today" and "already over"; no date or an
  // unreadable one gives no number at all. 30 July is 1 day to 1 July plus 29 more, and its time
  // of day is ignored. From 30 June 2025 to 30 June 2026 no 29 February intervenes, hence 365.
  const std::vector<Case> cases = {
      {"2025-06-29", 0},   {"2025-06-30", 0}, {"2025-07-01", 1}, {std::nullopt, {}}, {"2025-07-30T10:00:00Z", 30},
      {"2026-06-30", 365}, {"garbage", {}},
  };
  // Kiritimati, at UTC+14, catches a count made on local dates: 10:00 UTC on 30 July is already 31
  // July there, which would give 31 instead of 30.
  for (const char* zone : {"Africa/Algiers", "America/Montevideo", "Pacific/Kiritimati"}) {
    testsupport::ZoneGuard tz(zone);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(zone) + " " + c.text.value_or("<none>"));
      EXPECT_EQ(app::paperDaysLeft(c.text, today), c.left);
    }
  }
  // Against the desktop's own date: a paper dated today has 0 days left.
  const CalendarDay now = app::localToday();
  // "YYYY-MM-DD" takes 10 characters and the closing null, so 16 is enough for a four-digit year.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(now.year()), static_cast<unsigned>(now.month()),
                static_cast<unsigned>(now.day()));
  EXPECT_EQ(app::paperDaysLeft(std::string(text)), 0);
}

TEST(LicenceStatusOf, OnInstants) {
  // Noon, so that the cases one second either side of a limit stay clear of a change of day.
  const Glib::DateTime now = Glib::DateTime::create_utc(2025, 6, 30, 12, 0, 0);
  struct Case {
    const char* name;
    std::vector<app::DriverLicense> licences;
    LicenceStatus expected;
  };
  // The best licence decides: one valid or soon-to-expire licence outweighs an expired one. Both
  // ends of the "soon" span belong to it: an expiry exactly now is still soon, a second earlier is
  // expired; 30 July 12:00:00 is exactly 30 days ahead and soon, a second later is valid. Without
  // a readable expiry a licence counts as valid, unless its status says expired, and that status
  // also beats a future date.
  const std::vector<Case> cases = {
      {"none on file", {}, LicenceStatus::none},
      {"one expired, one valid",
       {licence("verified", "2025-01-01T00:00:00Z"), licence("verified", "2027-01-01")},
       LicenceStatus::valid},
      {"marked expired without a date", {licence("expired", std::nullopt)}, LicenceStatus::expired},
      {"no expiry date", {licence("unverified", std::nullopt)}, LicenceStatus::valid},
      {"unreadable expiry", {licence("verified", "next year")}, LicenceStatus::valid},
      {"exactly 30 days ahead", {licence("verified", "2025-07-30T12:00:00Z")}, LicenceStatus::soon},
      {"30 days and a second", {licence("verified", "2025-07-30T12:00:01Z")}, LicenceStatus::valid},
      {"a second ago", {licence("verified", "2025-06-30T11:59:59Z")}, LicenceStatus::expired},
      {"now exactly", {licence("verified", "2025-06-30T12:00:00Z")}, LicenceStatus::soon},
      {"marked expired beats a future date", {licence("expired", "2030-01-01T00:00:00Z")}, LicenceStatus::expired},
      {"soon and expired",
       {licence("expired", std::nullopt), licence("verified", "2025-07-01T00:00:00Z")},
       LicenceStatus::soon},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::licenceStatusOf(c.licences, now), c.expected);
  }
  // The keys are C strings, so they are compared by content and not by address.
  EXPECT_STREQ(app::licenceStatusLabelKey(LicenceStatus::soon), "vehOvLicSoon");
  EXPECT_STREQ(app::licenceStatusLabelKey(LicenceStatus::none), "vehOvLicNone");
}

TEST(DriverFileRecords, Readers) {
  // A date of blanks only reads as absent here, whereas a vehicle paper keeps such an expiry as
  // sent. Blanks around a real value stay.
  const auto l = app::DriverLicense::fromJson(
      Json{{"id", 42}, {"licenseNumber", "L-1"}, {"issuedAt", "   "}, {"expiresAt", " 2026-01-01 "}});
  EXPECT_EQ(l.id, "42");
  EXPECT_EQ(l.verificationStatus, "unverified");
  EXPECT_FALSE(l.issuedAt);
  EXPECT_EQ(l.expiresAt, " 2026-01-01 ");  // kept untrimmed
  // An absent category becomes empty text, while an absent authority stays without a value; code
  // using the record must tell the two apart.
  EXPECT_EQ(l.licenseCategory, "");
  EXPECT_FALSE(l.issuingAuthority);
  // An explicit null gets the same default as a key that is not there.
  EXPECT_EQ(app::DriverLicense::fromJson(Json{{"verificationStatus", nullptr}}).verificationStatus, "unverified");

  // The version must be a JSON number: the text "3" is dropped, unlike in the papers' counts,
  // where it reads as 3. A date sent as a number is dropped too.
  const auto d = app::DriverDocument::fromJson(Json{{"version", "3"}, {"issuedAt", 20250101}});
  EXPECT_EQ(d.documentType, "other");
  EXPECT_FALSE(d.version);
  EXPECT_FALSE(d.issuedAt);
  // A whole number written as a fraction, 3.0, is accepted as 3.
  EXPECT_EQ(app::DriverDocument::fromJson(Json{{"version", 3.0}}).version, 3);
  EXPECT_EQ(app::DriverDocument::fromJson(Json{{"version", 4}}).version, 4);

  // A phone sent as a number is kept as its digits, and an empty relationship becomes absent.
  const auto c = app::DriverContact::fromJson(Json{{"phone", 550123456}, {"relationship", ""}});
  EXPECT_EQ(c.phone, "550123456");
  EXPECT_FALSE(c.relationship);
  const auto cert = app::DriverCertification::fromJson(Json{{"certificationType", "ADR"}, {"certificateNumber", "C"}});
  EXPECT_EQ(cert.certificationType, "ADR");
  EXPECT_EQ(cert.certificateNumber, "C");

  struct Case {
    const char* name;
    Json object;
    std::string vehicleId;
    std::optional<std::string> label;
  };
  // The record's own vehicleId goes before the nested id. The label joins name and plate with " ·
  // ", leaves out a blank or absent part, and is absent when neither remains. A vehicle sent as
  // plain text is ignored, so "v7" does not become the id.
  const std::vector<Case> cases = {
      {"nested id and both names",
       {{"vehicle", {{"id", "v7"}, {"name", "Truck 7"}, {"plate", "12345-116-16"}}}},
       "v7",
       "Truck 7 · 12345-116-16"},
      {"own id first", {{"vehicleId", "v1"}, {"vehicle", {{"id", "v7"}, {"plate", "P"}}}}, "v1", "P"},
      {"blank name, no plate", {{"vehicle", {{"name", "  "}}}}, "", std::nullopt},
      {"vehicle not an object", {{"vehicle", "v7"}}, "", std::nullopt},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const auto a = app::DriverAssignment::fromJson(k.object);
    EXPECT_EQ(a.vehicleId, k.vehicleId);
    EXPECT_EQ(a.vehicleLabel, k.label);
    // None of the cases sends a type or a status, so this and the next line check the defaults:
    // primary and active.
    EXPECT_EQ(a.assignmentType, "primary");
    EXPECT_TRUE(a.isActive());
  }
  EXPECT_FALSE(app::DriverAssignment::fromJson(Json{{"status", "ended"}}).isActive());
  // Anything but an object becomes an empty object, so a reader can look up keys in the result
  // without checking its kind first.
  for (const char* value : {"[1]", "\"x\"", "null"}) EXPECT_EQ(app::objectOrEmpty(Json::parse(value)), Json::object());
}

TEST(DriverFileDrafts, BodiesMemberByMember) {
  struct Case {
    const char* name;
    Json body;
    const char* expected;
  };
  // Texts are trimmed, and an absent or blank optional value is written in one of two ways.
  // Licence bodies and the document patch send an explicit null; certifications, contacts and
  // assignments leave the key out. The assignment names replaceCurrentPrimary only when it is
  // true.
  const std::vector<Case> cases = {
      {"licence without dates, blank authority",
       app::LicenseDraft{" L-1 ", " CE ", "verified", std::nullopt, std::nullopt, "  "}.toJson(),
       R"({"licenseNumber":"L-1","licenseCategory":"CE","verificationStatus":"verified","issuedAt":null,)"
       R"("expiresAt":null,"issuingAuthority":null})"},
      {"licence with everything",
       app::LicenseDraft{"L", "B", "unverified", "2020-01-01T00:00:00.000Z", "2030-01-01T00:00:00.000Z", " Wilaya "}
           .toJson(),
       R"({"licenseNumber":"L","licenseCategory":"B","verificationStatus":"unverified",)"
       R"("issuedAt":"2020-01-01T00:00:00.000Z","expiresAt":"2030-01-01T00:00:00.000Z","issuingAuthority":"Wilaya"})"},
      {"certification alone", app::CertificationDraft{" ADR ", "  ", std::nullopt, std::nullopt}.toJson(),
       R"({"certificationType":"ADR"})"},
      {"certification with all", app::CertificationDraft{"ADR", " 9 ", "2020-01-01", "2030-01-01"}.toJson(),
       R"({"certificationType":"ADR","certificateNumber":"9","issuedAt":"2020-01-01","expiresAt":"2030-01-01"})"},
      {"contact", app::ContactDraft{" Amina ", "+213550123456", " sister "}.toJson(),
       R"({"contactName":"Amina","phone":"+213550123456","relationship":"sister"})"},
      {"contact without relationship", app::ContactDraft{"A", "+2135", std::nullopt}.toJson(),
       R"({"contactName":"A","phone":"+2135"})"},
      {"document patch without expiry", app::DriverDocumentDraft{"license", " ", "2020-01-01", std::nullopt}.toPatch(),
       R"({"documentType":"license","documentNumber":null,"issuedAt":"2020-01-01","expiresAt":null})"},
      {"assignment", app::AssignmentDraft{"o", "d", "v", "2025-01-01T00:00:00Z", "secondary", " n ", true}.toJson(),
       R"({"orgId":"o","driverId":"d","vehicleId":"v","assignmentType":"secondary",)"
       R"("startsAt":"2025-01-01T00:00:00Z","replaceCurrentPrimary":true,"notes":"n"})"},
      {"assignment, plain", app::AssignmentDraft{"o", "d", "v", "s", "primary", "  ", false}.toJson(),
       R"({"orgId":"o","driverId":"d","vehicleId":"v","assignmentType":"primary","startsAt":"s"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This compares text, so the order of the keys counts as well. The expected order is not
    // alphabetical, so the JSON type has to keep keys as they were inserted.
    EXPECT_EQ(c.body.dump(), c.expected);
  }
  // The fields are a map of plain strings and cannot hold a null, so the absent issue date is left
  // out here, where toPatch would write null.
  const auto fields = app::DriverDocumentDraft{"license", " 12 ", std::nullopt, "2030-01-01"}.toFields();
  EXPECT_EQ(fields, (std::map<std::string, std::string>{
                        {"documentType", "license"}, {"documentNumber", "12"}, {"expiresAt", "2030-01-01"}}));
  const app::DriverDocumentDraft bare{"x", std::nullopt, std::nullopt, std::nullopt};
  // The key itself must be absent; an entry with empty text would fail here.
  EXPECT_EQ(bare.toFields().count("expiresAt"), 0u);
}
