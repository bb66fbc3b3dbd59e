// The company form's checks and the request forms' rules without a window: when a site may be saved, the copied volume,
// the volume and day texts, and the start sent for a wall time in the organisation's zone.
#include <gtest/gtest.h>

#include "data/client/client_company_checks.h"
#include "data/client/client_request_rules.h"
#include "data/concrete/domain/iso_instant.h"
#include "features/client/client_site_pin_screen.h"

using namespace std::chrono;

// Runs tables of inputs through plain functions and compares the exact results, with no rig,
// server or main loop. The cases cover the pin screen's save condition, the volume and date rules
// behind the request form, and the company form's field checks. Most rows sit at a limit or differ
// from a passing row in one respect, so a failure points at the rule that changed.
TEST(ClientRequestRules, WhenASiteMayBeSaved) {
  const struct {
    const char* name;
    // A new site needs a pin and a name that is not blank, and must not be saving already. An
    // existing one needs its pin and the seed, but passes with an empty name.
    bool isNew, hasPin, saving, seeded;
    const char* siteName;
    bool can;
  } cases[] = {
      {"new, pinned and named", true, true, false, false, "Villa", true},
      {"new without a pin", true, false, false, false, "Villa", false},
      {"new with a blank name", true, true, false, false, "   ", false},
      {"new while saving", true, true, true, false, "Villa", false},
      {"existing, pinned and seeded", false, true, false, true, "", true},
      {"existing before the seed", false, true, false, false, "", false},
      {"existing without a pin", false, false, false, true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::ClientSitePinScreen::canSave(c.isNew, c.hasPin, c.saving, c.seeded, c.siteName), c.can);
  }
}

TEST(ClientRequestRules, TheCopiedVolumeAndTheTexts) {
  const struct {
    double given, starts;
  } volumes[] = {{12.3, 12.5}, {0.2, 0.5}, {800, 500}, {12.2, 12}, {8, 8}, {0, 0.5}};
  // Volumes go to the nearest half and then stay between 0.5 and 500: 12.2 is 24.4 halves, rounded
  // to 24, so 12; 0 is lifted to 0.5.
  for (const auto& v : volumes) EXPECT_EQ(app::clientRequestVolume(v.given), v.starts) << v.given;
  EXPECT_EQ(app::clientNum(8), "8");
  EXPECT_EQ(app::clientNum(8.5), "8.5");
  EXPECT_EQ(app::clientNum(500), "500");
  EXPECT_EQ(app::clientYmd(year(2025) / March / 7), "2025-03-07");
  EXPECT_EQ(app::clientYmd(year(2025) / December / 31), "2025-12-31");
}

TEST(ClientRequestRules, TheStartIsTheZonesWallTime) {
  // Without an hour and a minute there is no start at all, not midnight.
  EXPECT_FALSE(app::clientRequestStart(year(2025) / March / 7, std::nullopt, std::nullopt, "Africa/Algiers"));
  const auto algiers = app::clientRequestStart(year(2025) / March / 7, 7, 30, "Africa/Algiers");
  ASSERT_TRUE(algiers);
  // Algiers is one hour ahead of UTC, so 07:30 there is 06:30Z.
  EXPECT_EQ(app::isoUtcInstant(*algiers), "2025-03-07T06:30:00.000Z");
  // The night summer time begins in Paris.
  const auto paris = app::clientRequestStart(year(2025) / March / 30, 1, 30, "Europe/Paris");
  ASSERT_TRUE(paris);
  // 01:30 comes before the clocks jump at 02:00, so the winter offset of one hour still applies;
  // the summer offset would give 23:30Z on the day before.
  EXPECT_EQ(app::isoUtcInstant(*paris), "2025-03-30T00:30:00.000Z");
  const auto unknown = app::clientRequestStart(year(2025) / March / 7, 7, 30, "Nowhere/Zone");
  ASSERT_TRUE(unknown);
  // An unknown zone falls back to UTC, leaving the wall time as it is.
  EXPECT_EQ(app::isoUtcInstant(*unknown), "2025-03-07T07:30:00.000Z");
}

TEST(ClientCompanyChecks, TheTaxNumberAndThePhones) {
  const struct {
    const char* key;
    const char* text;
    // The tax number must have 15 digits once spaces are removed: 14 and 16 fail, and so does a
    // hyphen. Arabic-Indic digits count as digits, and a blank field passes. Keys without a rule
    // of their own accept the text given here.
    const char* error;  // nullptr: passes
  } cases[] = {
      {"taxId", "000216001234567", nullptr},
      {"taxId", " 0002 1600 1234 567 ", nullptr},
      {"taxId", "\u0660\u0660\u0660\u0662\u0661\u0666\u0660\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667", nullptr},
      {"taxId", "   ", nullptr},
      {"taxId", "00021600123456", "coNifInvalid"},
      {"taxId", "0002160012345678", "coNifInvalid"},
      {"taxId", "NIF-1", "coNifInvalid"},
      {"taxId", "000216-001234567", "coNifInvalid"},
      {"phone", "0550 12 34 56", nullptr},
      {"phone", "+33 6 12 34 56 78", nullptr},
      {"phone", "", nullptr},
      {"phone", "call me", "coPhoneInvalid"},
      {"contactPhone", "12", "coPhoneInvalid"},
      {"contactPhone", "021 23 45 67", nullptr},
      {"commercialRegistration", "anything at all", nullptr},
      {"name", "x", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.text);
    // Comparing optionals tells a wrong error key from a missing one.
    EXPECT_EQ(app::clientCompanyFieldError(c.key, c.text),
              c.error ? std::optional<std::string>(c.error) : std::nullopt);
  }
}
