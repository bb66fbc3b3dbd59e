// The driver file's record forms: their fields, and what their values send, null versus
// absent and the contact's phone.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "data/fleet/licence_status.h"
#include "features/fleet/driver_file_forms.h"

using app::FleetFieldKind;
using app::FleetFormResult;

namespace {

// What a form field should look like. An empty maxLength means the field sets no limit, and an
// empty initial means it starts blank, which is not the same as starting with an empty string.
struct FieldRow {
  const char* key;
  const char* label;
  FleetFieldKind kind;
  bool required;
  std::optional<int> maxLength;
  std::optional<std::string> initial;
};

// The sizes are asserted first because the loop indexes both lists; a mismatch leaves this helper
// at once, though the calling test goes on. Fields are compared by position, so their order on the
// form is part of what is checked.
void expectFields(const std::vector<app::FleetField>& fields, const std::vector<FieldRow>& rows) {
  ASSERT_EQ(fields.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].key);
    EXPECT_EQ(fields[i].key, rows[i].key);
    EXPECT_EQ(fields[i].label, rows[i].label);
    EXPECT_EQ(fields[i].kind, rows[i].kind);
    EXPECT_EQ(fields[i].required, rows[i].required);
    EXPECT_EQ(fields[i].maxLength, rows[i].maxLength);
    EXPECT_EQ(fields[i].initial, rows[i].initial);
  }
}

}  // namespace

TEST(DriverFileForms, FieldsInOrderWithTheirRecordsValues) {
  using K = FleetFieldKind;
  // Has neither authority nor issue date, so those two fields must start blank, and its status is
  // one the form does not normally offer. The expiry must reach the date field as the full
  // date-time, uncut.
  app::DriverLicense licence = app::DriverLicense::fromJson({{"licenseNumber", "77"},
                                                             {"licenseCategory", "CE"},
                                                             {"verificationStatus", "suspended"},
                                                             {"expiresAt", "2027-01-01T00:00:00Z"}});
  expectFields(app::licenceFormFields(licence, "en"),
               {{"number", "License number", K::text, true, 60, "77"},
                {"category", "Category (B, C, CE\u2026)", K::text, true, 30, "CE"},
                {"authority", "Issuing authority", K::text, false, 120, std::nullopt},
                {"issuedAt", "Issued on", K::date, false, std::nullopt, std::nullopt},
                {"expiresAt", "Expires", K::date, false, std::nullopt, "2027-01-01T00:00:00Z"},
                {"status", "Verification", K::choice, true, std::nullopt, "suspended"}});
  // A new licence starts as "unverified" and offers just the three known statuses. The labels are
  // translated while the values sent stay the same in every language.
  const auto fresh = app::licenceFormFields(std::nullopt, "fr");
  EXPECT_EQ(fresh.back().initial, "unverified");
  EXPECT_EQ(fresh.back().choices, (std::vector<std::pair<std::string, std::string>>{
                                      {"unverified", "Non vérifié"}, {"verified", "Vérifié"}, {"expired", "Expiré"}}));
  expectFields(app::certificationFormFields(std::nullopt, "en"),
               {{"type", "Certification", K::text, true, 80, std::nullopt},
                {"number", "Certificate number", K::text, false, 80, std::nullopt},
                {"issuedAt", "Issued on", K::date, false, std::nullopt, std::nullopt},
                {"expiresAt", "Expires", K::date, false, std::nullopt, std::nullopt}});
  // The stored phone goes into the field as it is, and the field has no length limit; whether it
  // can be dialled is judged when the form is sent.
  app::DriverContact contact =
      app::DriverContact::fromJson({{"contactName", "Nadia"}, {"phone", "+213550123456"}, {"relationship", "Sister"}});
  expectFields(app::contactFormFields(contact, "en"),
               {{"name", "Name", K::text, true, 120, "Nadia"},
                {"relationship", "Relationship", K::text, false, 60, "Sister"},
                {"phone", "Phone", K::phone, true, std::nullopt, "+213550123456"}});
}

// Creating and editing treat an emptied field differently. An edit must send null, because an
// absent member would not tell the server to clear the old value; a new certification or contact
// has nothing to clear and leaves the member out. A licence uses one draft for its body and sends
// null for what is empty.
TEST(DriverFileForms, WhatTheValuesSend) {
  struct Case {
    const char* name;
    fw::Json sent;
    const char* expected;
  };
  // A result maps field keys to optional values, where nullopt is a field the user left empty or
  // cleared. Here three fields are cleared and the unfamiliar status has to pass through
  // unchanged.
  const FleetFormResult clearedLicence = {
      {"number", "77"},           {"category", "CE"},          {"authority", std::nullopt},
      {"issuedAt", std::nullopt}, {"expiresAt", "2027-01-01"}, {"status", "suspended"}};
  // Used for both the draft and the patch below, so the two expected texts show the difference for
  // the same input: the draft has two members, the patch all four with two of them null.
  const FleetFormResult certificationWithout = {
      {"type", "ADR"}, {"number", std::nullopt}, {"issuedAt", "2024-01-01"}, {"expiresAt", std::nullopt}};
  // Both spellings of the phone end as +213550123456: "0550 12 34 56" loses its spaces and leading
  // 0 and gains the country code, while "+213 0550 123456" already has the code and loses the 0
  // after it. The licence case without a status also omits its dates and authority, and a missing
  // key sends null just as an emptied one does.
  const Case cases[] = {
      {"a licence keeps an unknown status and sends its emptied members as null",
       app::licenceDraftOf(clearedLicence).toJson(),
       R"({"licenseNumber":"77","licenseCategory":"CE","verificationStatus":"suspended","issuedAt":null,)"
       R"("expiresAt":"2027-01-01","issuingAuthority":null})"},
      {"a licence without a status is unverified", app::licenceDraftOf({{"number", "1"}, {"category", "B"}}).toJson(),
       R"({"licenseNumber":"1","licenseCategory":"B","verificationStatus":"unverified","issuedAt":null,)"
       R"("expiresAt":null,"issuingAuthority":null})"},
      {"a new certification leaves absent members out", app::certificationDraftOf(certificationWithout).toJson(),
       R"({"certificationType":"ADR","issuedAt":"2024-01-01"})"},
      {"an edited certification sends all four", app::certificationPatchOf(certificationWithout),
       R"({"certificationType":"ADR","certificateNumber":null,"issuedAt":"2024-01-01","expiresAt":null})"},
      {"a new contact, its phone normalised",
       app::contactDraftOf({{"name", "Nadia"}, {"relationship", std::nullopt}, {"phone", "0550 12 34 56"}}, "en")
           .toJson(),
       R"({"contactName":"Nadia","phone":"+213550123456"})"},
      {"an edited contact sends all three",
       app::contactPatchOf(app::contactDraftOf(
           {{"name", "Nadia"}, {"relationship", std::nullopt}, {"phone", "+213 0550 123456"}}, "en")),
       R"({"contactName":"Nadia","relationship":null,"phone":"+213550123456"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compared as text, so the order of the members counts too. The expected order is not
    // alphabetical; it is the order in which they are written.
    EXPECT_EQ(c.sent.dump(), c.expected);
  }
}

// A missing phone and one that is too short meet the same refusal, in the language of the form. It
// is thrown as an ApiFailure, the type a failed request would give, so a caller can show both in
// one way.
TEST(DriverFileForms, AContactPhoneThatDoesNotNormaliseIsRefused) {
  struct Case {
    std::optional<std::string> phone;
    const char* language;
    const char* message;
  };
  for (const Case& c : {Case{"123", "en", "Not a dialable number. Try 0550 12 34 56."},
                        Case{std::nullopt, "fr", "Numéro impossible à appeler. Essayez 0550 12 34 56."}}) {
    SCOPED_TRACE(c.phone.value_or("<none>"));
    try {
      app::contactDraftOf({{"name", "Nadia"}, {"phone", c.phone}}, c.language);
      // Reached only when nothing was thrown, which would mean the bad phone was accepted.
      ADD_FAILURE() << "accepted";
    } catch (const app::ApiFailure& failure) {
      // There is no status code because the refusal comes from the form's own check and not from a
      // server's answer.
      EXPECT_FALSE(failure.statusCode());
      EXPECT_EQ(failure.message(), c.message);
    }
  }
}

// A record's card tells a past or near expiry over its verification. A licence's card
// and the file's header judge it by one rule, on instants: earlier today is past, 30 days
// ahead to the second is soon, a day later not; a certification counts calendar days.
TEST(DriverFileForms, RowCardsMarkExpiry) {
  using fw::ui::Color;
  // Certifications are given this day and licences the instant below. Both lie on 1 March 2026, so
  // the cases can show where the two rules part.
  const app::CalendarDay today{std::chrono::year(2026), std::chrono::month(3), std::chrono::day(1)};
  const Glib::DateTime now = Glib::DateTime::create_utc(2026, 3, 1, 10, 0, 0);
  const auto certification = [&](const char* expiry) {
    return app::certificationRowTexts(
        app::DriverCertification::fromJson({{"certificationType", "ADR"}, {"expiresAt", expiry}}), "en", today);
  };
  struct Case {
    const char* name;
    const char* status;  // of a licence; none for a certification
    const char* expiry;
    std::optional<std::string> chip;
    std::optional<Color> colour;
    app::LicenceStatus header;  // what the header says of a file holding only that licence
  };
  using S = app::LicenceStatus;
  const Color amber = Color::rgb(0xF59E0B), green = Color::rgb(0x10B981), red = Color::rgb(0xEF4444);
  // From 10:00 on 1 March, 30 days end at 10:00 on 31 March: an expiry at that second is soon, one
  // at 23:00 the same day no longer is. Expiry outranks verification, so an unverified licence due
  // in 20 days says "Expires soon" and one due later says "Not verified", while the header calls
  // that one valid. A status of expired wins over any date. A certification due today is still
  // only soon, whereas a licence that ended at 08:00 today has expired.
  const Case cases[] = {
      {"an unverified licence due in 20 days", "unverified", "2026-03-21T00:00:00Z", "Expires soon", amber, S::soon},
      {"a verified licence due in 30 days to the second", "verified", "2026-03-31T10:00:00Z", "Expires soon", amber,
       S::soon},
      {"a verified licence due 30 days and 13 hours ahead", "verified", "2026-03-31T23:00:00Z", "Verified", green,
       S::valid},
      {"an unverified licence due the next day", "unverified", "2026-04-01T00:00:00Z", "Not verified", amber,
       S::valid},
      {"a verified licence that ran out this morning", "verified", "2026-03-01T08:00:00Z", "Expired", red,
       S::expired},
      {"a verified licence past its day", "verified", "2026-02-28", "Expired", red, S::expired},
      {"a licence marked expired, far ahead", "expired", "2027-03-01T00:00:00Z", "Expired", red, S::expired},
      {"a certification due in 28 days", nullptr, "2026-03-29", "Expires soon", amber, S::none},
      {"a certification due today", nullptr, "2026-03-01", "Expires soon", amber, S::none},
      {"a certification past its day", nullptr, "2026-02-01", "Expired", red, S::none},
      {"a certification far ahead", nullptr, "2027-03-01", std::nullopt, std::nullopt, S::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::RecordRowTexts row;
    // A null status marks a certification. Its header value is a filler that is never compared,
    // because the header's status is worked out from licences alone.
    if (c.status) {
      const auto licence = app::DriverLicense::fromJson(
          {{"licenseNumber", "7"}, {"verificationStatus", c.status}, {"expiresAt", c.expiry}});
      row = app::licenceRowTexts(licence, "en", now);
      // Card and header get the same licence and the same instant, so a rule changed in one place
      // and not in the other shows up here.
      EXPECT_EQ(app::licenceStatusOf(std::vector{licence}, now), c.header);
    } else {
      row = certification(c.expiry);
    }
    EXPECT_EQ(row.chip, c.chip);
    EXPECT_TRUE(row.chipColour == c.colour);
  }
}

// Covers the texts of the cards apart from near expiry: what each record puts in the title, the
// chip and the lines, and what is left out when a member is missing.
TEST(DriverFileForms, RowCards) {
  using fw::ui::Color;
  struct Case {
    const char* name;
    app::RecordRowTexts row;
    app::RecordRowTexts expected;
  };
  // A day well before every expiry below.
  const app::CalendarDay today{std::chrono::year(2026), std::chrono::month(3), std::chrono::day(1)};
  // The instant is fixed, so the expected chips do not change with the day on which the test runs.
  const auto licence = [&](fw::Json json) {
    return app::licenceRowTexts(app::DriverLicense::fromJson(json), "en", Glib::DateTime::create_utc(2026, 3, 1, 0, 0, 0));
  };
  // The expiry is the first ten characters of what is stored: "2027-05-01T23:00:00Z" shows
  // 2027-05-01 with no shift to another time zone, and the seven characters of "2027-05" stay
  // whole. A missing category still leaves the separator, giving " · 77". A missing expiry shows a
  // dash, but a missing authority has no line. A contact's relationship becomes a chip without a
  // colour, and its phone appears as stored, "0661" included.
  const Case cases[] = {
      {"verified, expiry a date-time, with authority",
       licence({{"licenseCategory", "CE"},
                {"licenseNumber", "77"},
                {"verificationStatus", "verified"},
                {"expiresAt", "2027-05-01T23:00:00Z"},
                {"issuingAuthority", "Daïra d'Oran"}}),
       {"CE \u00B7 77", "Verified", Color::rgb(0x10B981), {"Expires: 2027-05-01", "Daïra d'Oran"}}},
      {"expired, without expiry or category",
       licence({{"licenseNumber", "77"}, {"verificationStatus", "expired"}}),
       {" \u00B7 77", "Expired", Color::rgb(0xEF4444), {"Expires: \u2014"}}},
      {"an unknown status reads as not verified, a short expiry as it is",
       licence({{"licenseCategory", "B"},
                {"licenseNumber", "1"},
                {"verificationStatus", "suspended"},
                {"expiresAt", "2027-05"}}),
       {"B \u00B7 1", "Not verified", Color::rgb(0xF59E0B), {"Expires: 2027-05"}}},
      {"certification with a number",
       app::certificationRowTexts(
           app::DriverCertification::fromJson({{"certificationType", "ADR"}, {"certificateNumber", "A-9"}}), "en",
           today),
       {"ADR", std::nullopt, std::nullopt, {"A-9", "Expires: \u2014"}}},
      {"contact with a relationship",
       app::contactRowTexts(app::DriverContact::fromJson(
           {{"contactName", "Nadia"}, {"phone", "+213550123456"}, {"relationship", "Sister"}})),
       {"Nadia", "Sister", std::nullopt, {"+213550123456"}}},
      {"contact without one",
       app::contactRowTexts(app::DriverContact::fromJson({{"contactName", "Omar"}, {"phone", "0661"}})),
       {"Omar", std::nullopt, std::nullopt, {"0661"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.row.title, c.expected.title);
    EXPECT_EQ(c.row.chip, c.expected.chip);
    // Both sides are optionals, so a chip without a colour matches only an expected colour that is
    // absent as well.
    EXPECT_TRUE(c.row.chipColour == c.expected.chipColour);
    EXPECT_EQ(c.row.lines, c.expected.lines);
  }
}
