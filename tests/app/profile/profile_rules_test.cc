// The rules of the user's own pages, without a window: the fleet notification settings as
// read, compared and sent; the new password's checks; the session list and its lines; the
// personal details' body and the birth date picker's first day; a typed day.
#include <gtest/gtest.h>

#include <json/format_error.h>

#include <nlohmann/json.hpp>
#include <string>

#include "components/day_time_dialogs.h"
#include "data/auth/session_failure.h"
#include "data/profile/account_security.h"
#include "data/profile/auth_session.h"
#include "data/profile/fleet_notifications.h"
#include "data/profile/my_details.h"
#include "features/profile/my_details_card.h"

namespace {

using fw::Json;

// Each case gives the server's answer and the settings read from it. In the first, the email entry
// for the same event says false, so reading the wrong channel would turn the expected true into
// false. In the second, the text "false" still counts as on, because it is not the JSON value
// false.
TEST(FleetPushes, ReadsOnlyPushSubscriptionsAndOnlyFalseTurnsOneOff) {
  struct Case {
    const char* name;
    const char* answer;
    app::FleetPushes expected;
  };
  for (const Case& c : {
           Case{"other channels ignored",
                R"({"subscriptions":[{"eventType":"geofence.exit","deliveryChannel":"email","enabled":false},
                                     {"eventType":"geofence.exit","deliveryChannel":"push","enabled":true}]})",
                {{"geofence.exit", true}}},
           Case{"enabled missing or null counts as on",
                R"({"subscriptions":[{"eventType":"vehicle.overspeed","deliveryChannel":"push"},
                                     {"eventType":"geofence.enter","deliveryChannel":"push","enabled":null},
                                     {"eventType":"driver.license_expiring","deliveryChannel":"push","enabled":"false"}]})",
                {{"driver.license_expiring", true}, {"geofence.enter", true}, {"vehicle.overspeed", true}}},
           Case{"false turns one off",
                R"({"subscriptions":[{"eventType":"vehicle.device_offline","deliveryChannel":"push","enabled":false}]})",
                {{"vehicle.device_offline", false}}},
           Case{"subscriptions not a list", R"({"subscriptions":{"eventType":"x"}})", {}},
           Case{"entries that are not objects skipped", R"({"subscriptions":[1,"push",null]})", {}},
           Case{"no body", "null", {}},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::readFleetPushes(Json::parse(c.answer)), c.expected);
  }
}

// An event missing from either side is taken as on before the two are compared. With overspeed on
// in one and geofence.enter on in the other, both sides mean that all six are on, so nothing
// differs.
TEST(FleetPushes, DifferOnlyWhereAnEventReallyChanged) {
  struct Case {
    const char* name;
    app::FleetPushes edited;
    app::FleetPushes saved;
    bool differ;
  };
  for (const Case& c : {
           Case{"nothing on either side", {}, {}, false},
           Case{"off then on again", {{"geofence.exit", true}}, {}, false},
           Case{"a missing event counts as on", {{"vehicle.overspeed", true}}, {{"geofence.enter", true}}, false},
           Case{"one turned off", {{"geofence.exit", false}}, {}, true},
           Case{"one turned on", {{"geofence.exit", true}}, {{"geofence.exit", false}}, true},
           Case{"an event outside the six does not count", {{"critical", false}}, {}, false},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::fleetPushesDiffer(c.edited, c.saved), c.differ);
  }
}

// The input names two events: geofence.exit goes out as off, critical is dropped, and the other
// five are filled in as on.
TEST(FleetPushes, TheBodyHoldsTheSixEventsInOrderAndTheOrganisationOnlyWhenGiven) {
  const app::FleetPushes pushes{{"geofence.exit", false}, {"critical", false}};
  // This text lacks the opening brace of the object and its last piece closes it, so each check
  // can put the organisation, or a bare brace, in front.
  const std::string events =
      R"("subscriptions":[{"eventType":"vehicle.overspeed","deliveryChannel":"push","enabled":true},)"
      R"({"eventType":"geofence.exit","deliveryChannel":"push","enabled":false},)"
      R"({"eventType":"geofence.enter","deliveryChannel":"push","enabled":true},)"
      R"({"eventType":"vehicle.device_offline","deliveryChannel":"push","enabled":true},)"
      R"({"eventType":"vehicle.document_expiring","deliveryChannel":"push","enabled":true},)"
      R"({"eventType":"driver.license_expiring","deliveryChannel":"push","enabled":true}]})";
  EXPECT_EQ(app::fleetPushesBody(std::string("o-1"), pushes).dump(), R"({"orgId":"o-1",)" + events);
  EXPECT_EQ(app::fleetPushesBody(std::nullopt, pushes).dump(), "{" + events);
  EXPECT_EQ(app::fleetPushesBody(std::string(), pushes).dump(), "{" + events) << "an empty organisation is none";
}

// An event without a label of its own gets the default one, and a sound that is not known gets the
// same key as the default sound.
TEST(FleetPushes, LabelsFallBackForUnknownEventsAndSounds) {
  EXPECT_EQ(app::eventLabelKey("geofence.exit"), "ntChanGeofenceExit");
  EXPECT_EQ(app::eventLabelKey("access_request"), "ntChanAccessRequest");
  EXPECT_EQ(app::eventLabelKey("tyre.pressure"), "ntChanDefault");
  EXPECT_EQ(app::soundLabelKey("ruruzidi_alert_request"), "ntSoundKnock");
  EXPECT_EQ(app::soundLabelKey("ruruzidi_alert_default"), "ntSoundChime");
  EXPECT_EQ(app::soundLabelKey("bell"), "ntSoundChime");
}

// Repeats a whole unit, which may take several bytes, so the result has count characters but not
// necessarily count bytes.
std::string repeated(const std::string& unit, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

TEST(NewPassword, LengthInCharactersComesBeforeTheConfirmation) {
  struct Case {
    const char* name;
    std::string password;
    std::string confirmation;
    std::optional<std::string> problem;
  };
  // The units take one byte or two in UTF-8. Eleven "é" make 22 bytes and would pass a minimum of
  // 12 counted in bytes, while 200 "ش" make 400 bytes and would fail the maximum of 200. Only
  // counting characters gives the same outcome for all three.
  for (const std::string unit : {"a", "é", "ش"}) {
    // Five characters against "x" break both rules, and the length is the one reported. In the
    // last case the leading space brings the password to 12 characters. If it were trimmed, 11
    // would remain and the answer would be the length rule instead of the mismatch.
    for (const Case& c : {
             Case{"11 characters", repeated(unit, 11), repeated(unit, 11), "isoPwTooShort"},
             Case{"12 characters", repeated(unit, 12), repeated(unit, 12), std::nullopt},
             Case{"200 characters", repeated(unit, 200), repeated(unit, 200), std::nullopt},
             Case{"201 characters", repeated(unit, 201), repeated(unit, 201), "isoPwTooLong"},
             Case{"short and different: the length first", repeated(unit, 5), "x", "isoPwTooShort"},
             Case{"long enough, different", repeated(unit, 12), repeated(unit, 13), "pfPwMismatch"},
             Case{"spaces count, nothing trimmed", " " + repeated(unit, 11), repeated(unit, 11), "pfPwMismatch"},
         }) {
      SCOPED_TRACE(std::string(c.name) + " of " + unit);
      EXPECT_EQ(app::newPasswordProblem(c.password, c.confirmation), c.problem);
    }
  }
}

// A reason that is not known falls back to the rule on the minimum length, and an error other than
// weak_password gives no key at all.
TEST(NewPassword, TheServersWeakPasswordReasonPicksTheRule) {
  EXPECT_EQ(app::weakPasswordKey(Json::parse(R"({"error":"weak_password","reason":"common"})")), "isoPwCommon");
  EXPECT_EQ(app::weakPasswordKey(Json::parse(R"({"error":"weak_password","reason":"too_long"})")), "isoPwTooLong");
  EXPECT_EQ(app::weakPasswordKey(Json::parse(R"({"error":"weak_password","reason":"dictionary"})")), "isoPwTooShort");
  EXPECT_EQ(app::weakPasswordKey(Json::parse(R"({"error":"wrong_password"})")), std::nullopt);
}

// Spaces around a password belong to it and are sent as typed. A code loses the whitespace around
// it but keeps the space inside "123 456".
TEST(SecurityBodies, KeepTheirMembersInOrderAndTrimOnlyTheCodes) {
  EXPECT_EQ(app::changePasswordBody(" old ", " new one ").dump(),
            R"({"currentPassword":" old ","newPassword":" new one "})");
  EXPECT_EQ(app::mfaVerifyBody(" 123 456 ").dump(), R"({"code":"123 456"})");
  EXPECT_EQ(app::mfaDisableBody(" pw ", "\t654321\n").dump(), R"({"password":" pw ","code":"654321"})");
}

// Separates what is passed over from what fails. A body without a sessions list gives an empty
// result, and of the five entries in the third case the two objects are kept. A member of the
// wrong type throws for the whole list, even when the session before it was fine.
TEST(AuthSessions, ParseListAcceptsObjectsAndFailsOnAWrongKind) {
  struct Case {
    const char* name;
    const char* body;
    std::size_t count;
    bool fails;
  };
  for (const Case& c : {
           Case{"a bare list", R"([{"id":"s1"}])", 0, false},
           Case{"no sessions member", R"({"items":[{"id":"s1"}]})", 0, false},
           Case{"non-objects skipped", R"({"sessions":[1,"s",{"id":"s1"},null,{"id":2}]})", 2, false},
           Case{"nulls accepted",
                R"({"sessions":[{"id":"s1","deviceId":null,"ipAddress":null,"userAgent":null,"lastUsedAt":null,"createdAt":null}]})",
                1, false},
           Case{"a number deviceId fails the list", R"({"sessions":[{"id":"s1"},{"id":"s2","deviceId":7}]})", 0, true},
           Case{"a number createdAt fails the list", R"({"sessions":[{"id":"s1","createdAt":1700000000}]})", 0, true},
       }) {
    SCOPED_TRACE(c.name);
    // The count of a failing case is not looked at.
    if (c.fails) {
      EXPECT_THROW(app::AuthSession::parseList(Json::parse(c.body)), fw::FormatError);
    } else {
      EXPECT_EQ(app::AuthSession::parseList(Json::parse(c.body)).size(), c.count);
    }
  }
  // A numeric id becomes its digits, a missing one becomes an empty text, and neither fails the
  // list as a numeric deviceId does.
  const auto sessions = app::AuthSession::parseList(Json::parse(R"({"sessions":[{"id":42,"current":true},{"current":"true"}]})"));
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].id, "42");
  EXPECT_TRUE(sessions[0].current);
  EXPECT_EQ(sessions[1].id, "");
  EXPECT_FALSE(sessions[1].current) << "only the JSON true";
}

TEST(AuthSessions, TheSubtitleJoinsThePartsPresentElseGivesTheId) {
  app::AuthSession all{"s1", false, "phone", "10.0.0.1", "Android", "2026-03-01T10:05:00Z"};
  // Algiers is one hour ahead of UTC, so 10:05 becomes 11:05. The escapes are the Unicode marks
  // that isolate a left-to-right run, so the time keeps its order inside right-to-left text. The
  // device "phone" does not appear in the line.
  EXPECT_EQ(app::sessionSubtitle(all, "Africa/Algiers", "en"),
            "Android · 10.0.0.1 · Last update: \u20662026-03-01 11:05\u2069");
  app::AuthSession some{"s2", false, std::nullopt, "", "Firefox", "yesterday"};
  EXPECT_EQ(app::sessionSubtitle(some, "UTC", "en"), "Firefox · Last update: \u2066yesterday\u2069")
      << "an empty address is left out, an unreadable time shown as it came";
  // The device name alone does not count as a part, so the line falls back to the id.
  app::AuthSession none{"s3", false, "tablet", std::nullopt, "", std::nullopt};
  EXPECT_EQ(app::sessionSubtitle(none, "UTC", "en"), "s3");
}

TEST(MyDetails, TheBodyHoldsTheFiveKeysTrimmedOrNull) {
  // The five values are given in the order of the keys in the expected text. An empty text and a
  // lone space both become null.
  EXPECT_EQ(app::myDetailsBody({"1985-03-12", "  12 rue X ", "", " ", "+213 5"}).dump(),
            R"({"birthDate":"1985-03-12","address":"12 rue X","nationalId":null,"emergencyName":null,"emergencyPhone":"+213 5"})");
  const Json details = Json::parse(R"({"nationalId":109850312,"address":null})");
  EXPECT_EQ(app::myDetailText(details, "nationalId"), "109850312") << "a number shows as its digits";
  EXPECT_EQ(app::myDetailText(details, "address"), "");
  EXPECT_EQ(app::myDetailText(details, "birthDate"), "");
}

TEST(MyDetails, ThePickerOpensOnTheStoredDayOrThirtyYearsBackInsideTheRange) {
  // A fixed today keeps the expected days from moving with the calendar.
  const Glib::Date today(15, Glib::Date::JUNE, 2027);
  struct Case {
    const char* stored;
    Glib::Date expected;
  };
  // Thirty years before 2027 gives 1 January 1997, used when nothing is stored or the text is no
  // real day, such as 30 February. A readable day outside the range moves to its nearest end: 1930
  // to 1 January 1940, and 2030 to today.
  for (const Case& c : {
           Case{"1985-03-12", Glib::Date(12, Glib::Date::MARCH, 1985)},
           Case{"1985-03-12T00:00:00Z", Glib::Date(12, Glib::Date::MARCH, 1985)},
           Case{"", Glib::Date(1, Glib::Date::JANUARY, 1997)},
           Case{"12/03/1985", Glib::Date(1, Glib::Date::JANUARY, 1997)},
           Case{"1985-02-30", Glib::Date(1, Glib::Date::JANUARY, 1997)},
           Case{"1930-05-05", Glib::Date(1, Glib::Date::JANUARY, 1940)},
           Case{"2030-01-01", today},
       }) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(app::MyDetailsCard::pickerStart(c.stored, today), c.expected);
  }
}

// Spaces around the day are accepted, but the rest must match in full: four digits, then two and
// two, joined by hyphens, with nothing after them. The day must also exist, so 29 February passes
// in 2024 and fails in 2023.
TEST(TypedDay, ReadsOnlyAWholeCalendarDay) {
  EXPECT_EQ(app::DayDialog::readTypedDay(" 2024-02-29 "), Glib::Date(29, Glib::Date::FEBRUARY, 2024));
  for (const char* text : {"2023-02-29", "2024-13-01", "2024-1-01", "24-01-01", "2024/01/01", "", "2024-01-01x"})
    EXPECT_EQ(app::DayDialog::readTypedDay(text), std::nullopt) << text;
}

}  // namespace
