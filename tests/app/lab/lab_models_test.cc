// The lab's records without a screen: the reading rules, the sample draft's body, the
// plant quality status, the time-limit rule, the lab's texts, the outcome draft and the
// classification of time-limit refusals.
#include <gtest/gtest.h>

#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <nlohmann/json.hpp>

#include "base/time/json_instant.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/lab/lab_api.h"
#include "data/lab/lab_failure.h"
#include "data/lab/lab_providers.h"
#include "data/lab/outcome_draft.h"
#include "data/lab/plant_quality_status.h"
#include "data/lab/qc_text.h"
#include "data/lab/sample_detail.h"
#include "data/lab/sample_draft.h"
#include "support/locale_guard.h"
#include "support/zone_guard.h"

namespace {

using fw::Json;

// Turns a time into ISO text so that a failed comparison prints readable values. GLib ends the
// text with Z for a zero offset, so the expected strings check the zone along with the instant.
std::optional<std::string> isoOf(const std::optional<Glib::DateTime>& time) {
  if (!time) return std::nullopt;
  return time->format_iso8601().raw();
}

TEST(LabReaders, EachRuleWithItsKindAWrongKindAndTexts) {
  // Pins the local zone, because the reading of tLocal depends on it; the expected 23:15 would
  // fail on a desktop in another offset.
  testsupport::ZoneGuard zone("Asia/Tokyo");
  const Json v = Json::parse(R"({
    "n": 150.9, "nNeg": -2.7, "nText": "150", "nTextFraction": "150.9", "nBool": true,
    "r": 28, "rText": "28.4", "rComma": "28,4", "rList": [1],
    "t": "2026-03-31T08:15:00Z", "tLocal": "2026-03-31T08:15:00", "tNumber": 1711872900, "tBad": "yesterday",
    "s": "B25", "sEmpty": "", "sNumber": 12, "sNull": null,
    "yes": true, "yesText": "true", "yesNumber": 1,
    "o": {"a": 1}, "oText": "x",
    "l": [{"a": 1}, "skip", 3, {"b": 2}], "lObject": {"a": 1}
  })");
  // Fractions are cut towards zero: 150.9 gives 150 and -2.7 gives -2, where rounding down would
  // give -3. Text counts when it is a whole number, so "150" is read and "150.9" is not, and true
  // does not become 1.
  EXPECT_EQ(fw::json::optionalTruncatedInteger(v, "n"), 150);
  EXPECT_EQ(fw::json::optionalTruncatedInteger(v, "nNeg"), -2);
  EXPECT_EQ(fw::json::optionalTruncatedInteger(v, "nText"), 150);
  EXPECT_EQ(fw::json::optionalTruncatedInteger(v, "nTextFraction"), std::nullopt);
  EXPECT_EQ(fw::json::optionalTruncatedInteger(v, "nBool"), std::nullopt);
  EXPECT_EQ(fw::json::optionalTruncatedInteger(v, "missing"), std::nullopt);

  // Text is read here with its fraction, but with a decimal point; "28,4" is refused, unlike in
  // qcParse, which reads what a user types.
  EXPECT_EQ(fw::json::optionalReal(v, "r"), 28.0);
  EXPECT_EQ(fw::json::optionalReal(v, "rText"), 28.4);
  EXPECT_EQ(fw::json::optionalReal(v, "rComma"), std::nullopt);
  EXPECT_EQ(fw::json::optionalReal(v, "rList"), std::nullopt);

  EXPECT_EQ(isoOf(app::utcInstant(v, "t")), "2026-03-31T08:15:00Z");
  // Without an offset the time is the desktop's: 08:15 in Tokyo is 23:15 UTC the day before.
  EXPECT_EQ(isoOf(app::utcInstant(v, "tLocal")), "2026-03-30T23:15:00Z");
  // A bare number is not taken as seconds since 1970, and unreadable text gives no time instead of
  // throwing.
  EXPECT_EQ(app::utcInstant(v, "tNumber"), std::nullopt);
  EXPECT_EQ(app::utcInstant(v, "tBad"), std::nullopt);

  // Two rules for strings: text turns the number 12 into "12" and uses the fallback for null,
  // while optionalNonEmptyString accepts neither a number nor an empty string.
  EXPECT_EQ(fw::json::text(v, "s"), "B25");
  EXPECT_EQ(fw::json::text(v, "sNumber"), "12");
  EXPECT_EQ(fw::json::text(v, "sNull", "plant"), "plant");
  EXPECT_EQ(fw::json::optionalNonEmptyString(v, "s"), "B25");
  EXPECT_EQ(fw::json::optionalNonEmptyString(v, "sEmpty"), std::nullopt);
  EXPECT_EQ(fw::json::optionalNonEmptyString(v, "sNumber"), std::nullopt);

  // JSON true counts as set; the text "true" and the number 1 do not.
  EXPECT_TRUE(fw::json::flag(v, "yes"));
  EXPECT_FALSE(fw::json::flag(v, "yesText"));
  EXPECT_FALSE(fw::json::flag(v, "yesNumber"));

  EXPECT_EQ(fw::json::objectOrEmpty(v, "o"), Json::parse(R"({"a": 1})"));
  EXPECT_EQ(fw::json::objectOrEmpty(v, "oText"), Json::object());
  // Entries that are not objects are dropped one by one, so two of the four remain. An object in
  // place of the list gives an empty list.
  EXPECT_EQ(fw::json::listOfObjects(v, "l").size(), 2u);
  EXPECT_TRUE(fw::json::listOfObjects(v, "lObject").empty());
}

TEST(LabModels, DefaultsOfTheVocabularies) {
  // Missing fields take their defaults, and the empty code is read as absent, so a caller does not
  // have to tell "" from no code.
  const app::Specimen bare = app::Specimen::fromJson(Json::parse(R"({"id": "s1", "code": ""})"));
  EXPECT_EQ(bare.kind, "cube");
  EXPECT_EQ(bare.testAgeDays, 28);
  EXPECT_EQ(bare.conformity, "pending");
  EXPECT_EQ(bare.code, std::nullopt);
  EXPECT_TRUE(bare.awaitsResult());
  EXPECT_EQ(app::FreshTest::fromJson(Json::object()).conformity, "informative");
  // Both given fields have the wrong kind, a string for the mix and a number for the time. Each is
  // dropped by itself and the rest of the record is still read.
  const app::LabSample sample = app::LabSample::fromJson(Json::parse(R"({"mix": "B25", "sampledAt": 5})"));
  EXPECT_FALSE(sample.mix.has_value());
  EXPECT_EQ(sample.location, "plant");
  EXPECT_EQ(sample.sampledAt, std::nullopt);
  const app::DueList due = app::DueList::fromJson(Json::parse(R"({"due": [{"overdue": "true"}]})"));
  ASSERT_EQ(due.due.size(), 1u);
  EXPECT_FALSE(due.due[0].overdue);
  // The list holds one entry, yet the counts add up to 0: they are read from their own fields and
  // not taken from the length of the list.
  EXPECT_EQ(due.d7 + due.d28 + due.other + due.overdue, 0);
  EXPECT_EQ(app::labLocationKey("site"), "qcSite");
  // Unknown values have two ways out: a location falls back to the plant and a specimen kind to
  // the cube, while an unknown field name comes back unchanged as its own label.
  EXPECT_EQ(app::labLocationKey("depot"), "qcPlant");
  EXPECT_EQ(app::labSpecimenKindKey("prism"), "qcCube");
  EXPECT_EQ(app::labFieldLabelKey("airContentPct"), "qcAir");
  EXPECT_EQ(app::labFieldLabelKey("cementKg"), "cementKg");
  EXPECT_EQ(app::labTestAgeText(7, "en"), "7 days");
  EXPECT_EQ(app::labTestAgeText(1, "en"), "1 day");
  EXPECT_EQ(app::labTestAgeText(1, "fr"), "1 jour");
  // A string where an object is expected must not throw; it reads as a reference that is not
  // opened.
  EXPECT_FALSE(app::NcRef::fromJson(Json("opened")).opened);
}

// Bodies are compared as dumped text and not as Json values, so the order of the keys counts too.
TEST(SampleDraft, ItsBodyInOrderWithOnlyWhatWasGiven) {
  app::SampleDraft draft;
  draft.id = "d-1";
  draft.tripId = "t-9";
  draft.location = "site";
  draft.sampledAt = Glib::DateTime::create_utc(2026, 3, 31, 8, 15, 0);
  // Texts of white space alone are left out of the body, as are the fresh test without values and
  // the empty list of specimens.
  draft.sampledByName = "   ";
  draft.notes = "\t";
  EXPECT_EQ(draft.toJson().dump(),
            R"({"id":"d-1","tripId":"t-9","location":"site","sampledAt":"2026-03-31T08:15:00.000Z"})");

  // A trip that is unset loses its key; it is not sent as null. The name below is sent without its
  // outer spaces.
  draft.tripId.reset();
  draft.sampledByName = " Amine ";
  draft.freshTest.temperatureC = 24.5;
  draft.specimens.push_back({"cylinder", 7, 3});
  EXPECT_EQ(draft.freshTest.toJson().dump(), R"({"temperatureC":24.5})");
  EXPECT_EQ(draft.toJson().dump(),
            R"({"id":"d-1","location":"site","sampledAt":"2026-03-31T08:15:00.000Z","sampledByName":"Amine",)"
            R"("freshTest":{"temperatureC":24.5},"specimens":[{"kind":"cylinder","testAgeDays":7,"count":3}]})");
}

TEST(TimeLimitState, LimitAndRemainingMinutes) {
  struct Case {
    const char* json;
    std::int64_t limit;
    std::optional<std::int64_t> elapsed, remaining;
  };
  // Remaining time is limit minus elapsed, 90 - 30 = 60, unless the JSON gives it, as with 12. It
  // may go below zero: the text "60" and 75.9 cut to 75 leave -15. Without an elapsed time there
  // is no remaining time either.
  const std::vector<Case> cases = {
      {R"({"elapsedMinutes": 30})", 90, 30, 60},
      {R"({"elapsedMinutes": 30, "remainingMinutes": 12})", 90, 30, 12},
      {R"({"limitMinutes": "60", "elapsedMinutes": 75.9})", 60, 75, -15},
      {R"({})", 90, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto state = app::TimeLimitState::fromJson(Json::parse(c.json));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->limitMinutes, c.limit);
    EXPECT_EQ(state->elapsedMinutes, c.elapsed);
    EXPECT_EQ(state->remainingMinutes, c.remaining);
  }
  // An empty object above still yields a state with the limit 90, but a value that is no object
  // yields none.
  EXPECT_FALSE(app::TimeLimitState::fromJson(Json("90")));
}

TEST(TimeLimitState, ColourRule) {
  struct Case {
    std::optional<std::int64_t> elapsed;
    std::int64_t limit;
    bool exceeded;
    std::uint32_t colour;
  };
  // The exceeded flag decides first, so 10 of 90 minutes is red when it is set. A limit of 0 gives
  // no share to measure, and 50 minutes against it stay teal.
  const std::vector<Case> cases = {
      {72, 90, false, app::kTimeLimitAmber}, {71, 90, false, app::kTimeLimitTeal},
      {10, 90, true, app::kTimeLimitRed},    {50, 0, false, app::kTimeLimitTeal},
      {50, 0, true, app::kTimeLimitRed},     {std::nullopt, 90, false, app::kTimeLimitTeal},
  };
  for (const Case& c : cases) {
    app::TimeLimitState state;
    state.elapsedMinutes = c.elapsed;
    state.limitMinutes = c.limit;
    state.exceeded = c.exceeded;
    // The -1 stands for a missing elapsed time in the failure message and does not reach the rule.
    EXPECT_EQ(app::timeLimitColor(state), c.colour) << c.elapsed.value_or(-1) << "/" << c.limit;
  }
}

TEST(PlantQualityStatus, ClearOnlyWithoutHoldsWarningsAndExceededLoads) {
  struct Case {
    const char* name;
    const char* json;
    bool clear;
    std::size_t exceeded;
  };
  // Each group alone is enough to end a clear status, but a load inside its limit is not. The
  // count follows the exceeded flag: of loads a and b just a is counted, and held mixes or trips
  // leave it at 0.
  const std::vector<Case> cases = {
      {"nothing at all", "{}", true, 0},
      {"loads within their limits", R"({"timeLimits": [{"tripId": "a", "elapsedMinutes": 80}]})", true, 0},
      {"a load past its limit", R"({"timeLimits": [{"tripId": "a", "exceeded": true}, {"tripId": "b"}]})", false, 1},
      {"a held mix", R"({"heldMixes": [{"code": "B25"}]})", false, 0},
      {"a held load", R"({"heldTrips": [{"id": "t"}]})", false, 0},
      {"equipment out of calibration", R"({"calibration": {"outOfCalibration": [{"name": "Scale"}]}})", false, 0},
      {"overdue calibration", R"({"calibration": {"overdue": [{"name": "Scale"}]}})", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::PlantQualityStatus status = app::PlantQualityStatus::fromJson(Json::parse(c.json));
    EXPECT_EQ(status.isClear(), c.clear);
    EXPECT_EQ(status.exceededCount(), c.exceeded);
  }
  // The nested vehicle is flattened into a name and a plate, the empty plate becoming absent. The
  // minutes stand beside the trip's fields, and the remaining time comes from the default limit:
  // 90 - 72 = 18.
  const app::PlantQualityStatus status = app::PlantQualityStatus::fromJson(Json::parse(R"({
    "heldTrips": [{"id": "t1"}],
    "timeLimits": [{"tripId": "t2", "tripNumber": 4, "vehicle": {"name": "Toupie 4", "plate": ""}, "elapsedMinutes": 72}]
  })"));
  EXPECT_EQ(status.heldTrips[0].status, "planned");
  EXPECT_EQ(status.heldTrips[0].tripNumber, std::nullopt);
  EXPECT_EQ(status.timeLimits[0].vehicleName, "Toupie 4");
  EXPECT_EQ(status.timeLimits[0].vehiclePlate, std::nullopt);
  EXPECT_EQ(status.timeLimits[0].timeLimit.remainingMinutes, 18);
}

TEST(QcText, Numbers) {
  testsupport::LocaleGuard french("fr_FR.UTF-8");  // a decimal comma would show here
  // Whole values lose their decimals, but that is judged before rounding: 8.0 gives "8", while
  // 9.96 rounds to "10.0" and 0.04 to "0.0".
  EXPECT_EQ(app::qcNum(8.0), "8");
  EXPECT_EQ(app::qcNum(7.5), "7.5");
  EXPECT_EQ(app::qcNum(7.456, 2), "7.46");
  EXPECT_EQ(app::qcNum(std::nullopt), "—");
  // Halves go away from zero on both sides. Plain printf formatting would give 7.2 here, since
  // 7.25 is an exact binary tie that rounds to the even digit.
  EXPECT_EQ(app::qcNum(7.25), "7.3");
  EXPECT_EQ(app::qcNum(-7.25), "-7.3");
  EXPECT_EQ(app::qcNum(9.96), "10.0");
  EXPECT_EQ(app::qcNum(1.005, 2), "1.01");  // on the decimal value, not on the binary one below it
  EXPECT_EQ(app::qcNum(0.04), "0.0");
  struct Parse {
    const char* text;
    std::optional<double> value;
  };
  // Comma and point both serve as the decimal sign, but one at most, so "1,2,3" is refused and not
  // taken as grouped digits. The whole trimmed text must be a number: "12abc" does not pass as 12.
  for (const Parse& p : std::vector<Parse>{{" 12,5 ", 12.5},
                                           {"12.5", 12.5},
                                           {"", std::nullopt},
                                           {"  ", std::nullopt},
                                           {"abc", std::nullopt},
                                           {"12abc", std::nullopt},
                                           {"1.2.3", std::nullopt},
                                           {"1,2,3", std::nullopt},
                                           {"-3", -3.0}})
    EXPECT_EQ(app::qcParse(p.text), p.value) << "'" << p.text << "'";
}

TEST(QcText, ReadableMessagesAndCodes) {
  // A single machine token, even with spaces around it, is not fit to show, so the result is empty
  // and the caller can choose another text. A sentence or a word in another script passes.
  EXPECT_EQ(app::qcReadable(std::string(" time_limit_exceeded ")), std::nullopt);
  EXPECT_EQ(app::qcReadable(std::string("lab.sample:not-found")), std::nullopt);
  EXPECT_EQ(app::qcReadable(std::nullopt), std::nullopt);
  EXPECT_EQ(app::qcReadable(std::string("   ")), std::nullopt);
  EXPECT_EQ(app::qcReadable(std::string("مرفوض")), "مرفوض");  // Arabic letters are no code
  EXPECT_EQ(app::qcReadable(std::string("The trip is not on site")), "The trip is not on site");
  EXPECT_EQ(app::qcFill("qcExceededBy", "en", {{"n", "14"}}), "Exceeded by 14 min");
}

// The organisation's clock, whatever the desktop's zone.
TEST(QcText, DatesOnTheOrganisationsClock) {
  // The late hour makes the zones differ visibly: one hour ahead, Algiers is still on 31 March,
  // while Tokyo, nine hours ahead, is already on 1 April. Both desktop zones must give the same
  // texts.
  const Glib::DateTime instant = Glib::DateTime::create_utc(2026, 3, 31, 22, 5, 0);
  for (const char* desktop : {"UTC", "Asia/Tokyo"}) {
    SCOPED_TRACE(desktop);
    testsupport::ZoneGuard zone(desktop);
    EXPECT_EQ(app::qcDate(instant, "UTC"), "31/03 22:05");
    EXPECT_EQ(app::qcHm(instant, "UTC"), "22:05");
    EXPECT_EQ(app::qcDate(instant, "Africa/Algiers"), "31/03 23:05");
    EXPECT_EQ(app::qcDate(instant, "Asia/Tokyo"), "01/04 07:05");
  }
  EXPECT_EQ(app::qcDate(std::nullopt, "Africa/Algiers"), "—");
}

TEST(QcText, ConformityLabelsAndColours) {
  // The result is a translation key, not the shown text. A value outside the vocabulary is treated
  // as pending, and an empty one gets the grey colour below.
  EXPECT_EQ(app::qcConformityLabel("nonconforming"), "qcNonConforming");
  EXPECT_EQ(app::qcConformityLabel("whatever"), "qcPending");
  EXPECT_EQ(app::qcConformityColor("conforming"), app::kLabGreen);
  EXPECT_EQ(app::qcConformityColor("informative"), app::kLabBlue);
  EXPECT_EQ(app::qcConformityColor(""), app::kLabGrey);
}

TEST(LabSamples, NewestFirstAndUndatedLast) {
  // The dated samples c (9 March) and a (1 March) come first; b and d have no date and keep the
  // order they arrived in, which gives "cabd".
  std::vector<app::LabSample> samples;
  for (const char* json : {R"({"id": "a", "sampledAt": "2026-03-01T08:00:00Z"})", R"({"id": "b"})",
                           R"({"id": "c", "sampledAt": "2026-03-09T08:00:00Z"})", R"({"id": "d"})"})
    samples.push_back(app::LabSample::fromJson(Json::parse(json)));
  std::string order;
  for (const app::LabSample& s : app::newestFirst(samples)) order += s.id;
  EXPECT_EQ(order, "cabd");
}

// Everything after the outcome is optional, so a case names just what it is about. The values fill
// the draft by position and must follow the order of its fields.
app::OutcomeDraft draftOf(std::string outcome, std::optional<double> volume = std::nullopt,
                          std::optional<std::string> reason = std::nullopt,
                          std::optional<std::string> disposition = std::nullopt, std::string notes = "") {
  return {std::move(outcome), volume, std::move(reason), std::move(disposition), std::move(notes)};
}

TEST(OutcomeDraft, ValidateWithATripOfEight) {
  struct Case {
    const char* name;
    app::OutcomeDraft draft;
    double tripVolume;
    std::optional<std::string> key;
  };
  // Supplies a reason and a disposition, so that the volume is the one thing left that can fail.
  const auto partial = [](std::optional<double> v) {
    return draftOf("partially_returned", v, std::string("slump_out_of_spec"), std::string("waste"));
  };
  // A partial return must be above 0 and strictly below the trip's volume: 7.5 of 8 passes, 8 of 8
  // does not. A trip volume of 0 means unknown and lifts the upper bound, so 40 passes. The reason
  // is checked before the disposition, as the rejected draft lacking both shows. An empty result
  // means the draft is valid.
  const std::vector<Case> cases = {
      {"the whole load back as a part", partial(8), 8, "qcReturnedVolumeInvalid"},
      {"more than the load", partial(9.5), 8, "qcReturnedVolumeInvalid"},
      {"7,5 typed with a comma", partial(app::qcParse("7,5")), 8, std::nullopt},
      {"nothing returned", partial(0), 8, "qcReturnedVolumeInvalid"},
      {"an empty field", partial(app::qcParse("")), 8, "qcReturnedVolumeInvalid"},
      {"letters", partial(app::qcParse("abc")), 8, "qcReturnedVolumeInvalid"},
      {"no bound without a trip volume", partial(40), 0, std::nullopt},
      {"rejected without a reason", draftOf("rejected"), 8, "qcReasonRequired"},
      {"rejected without a disposition", draftOf("rejected", std::nullopt, std::string("other")), 8,
       "qcDispositionRequired"},
      {"an unknown outcome", draftOf("lost"), 8, "qcOutcomeRequired"},
      {"delivered", draftOf("delivered"), 8, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.draft.validate(c.tripVolume), c.key);
  }
}

TEST(OutcomeDraft, BodyUnderItsConditions) {
  struct Case {
    const char* name;
    app::OutcomeDraft draft;
    const char* body;
  };
  // What is sent depends on the outcome: values left over from an earlier choice are dropped once
  // it is delivered. Missing values are left out and not refused, so toJson does not replace a
  // call to validate. Notes are trimmed, and blank ones are omitted.
  const std::vector<Case> cases = {
      {"delivered with notes", draftOf("delivered", std::nullopt, std::nullopt, std::nullopt, " ok "),
       R"({"outcome":"delivered","notes":"ok"})"},
      {"delivered after a return was chosen",
       draftOf("delivered", 2.5, std::string("customer_refused"), std::string("reused")), R"({"outcome":"delivered"})"},
      {"a partial return", draftOf("partially_returned", 7.5, std::string("slump_out_of_spec"), std::string("waste")),
       R"({"outcome":"partially_returned","returnedVolumeM3":7.5,"returnReasonCategory":"slump_out_of_spec",)"
       R"("returnDisposition":"waste"})"},
      {"a partial return without values", draftOf("partially_returned"), R"({"outcome":"partially_returned"})"},
      {"rejected", draftOf("rejected", std::nullopt, std::string("other"), std::string("washed_out"), "\n"),
       R"({"outcome":"rejected","returnReasonCategory":"other","returnDisposition":"washed_out"})"},
      {"returned without values", draftOf("returned"), R"({"outcome":"returned"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.draft.toJson().dump(), c.body) << c.name;
  // Labels fall back to a default for unknown values, whereas validate refuses the outcome "lost".
  EXPECT_EQ(app::qcOutcomeLabel("lost"), "qcOutcomeDelivered");
  EXPECT_EQ(app::returnReasonLabel("weather"), "qcReasonOther");
  EXPECT_EQ(app::dispositionLabel("sold"), "qcDispWaste");
}

TEST(TripOutcomeState, OnlyAnObjectWithAnOutcome) {
  // Without a usable outcome there is no state at all, so a caller need not handle a state with an
  // empty outcome.
  EXPECT_FALSE(app::TripOutcomeState::fromJson(Json::parse(R"({"outcome": ""})")));
  EXPECT_FALSE(app::TripOutcomeState::fromJson(Json("rejected")));
  const auto state = app::TripOutcomeState::fromJson(
      Json::parse(R"({"outcome": "partially_returned", "returnedVolumeM3": "2.5", "ncId": "nc-1"})"));
  ASSERT_TRUE(state);
  // The volume arrived as the text "2.5" and is still read as a number.
  EXPECT_EQ(state->returnedVolumeM3, 2.5);
  EXPECT_EQ(state->ncId, "nc-1");
}

TEST(TimeLimitFailure, WhatCountsAsATimeLimitRefusal) {
  app::LabFailure lab;
  lab.status = 409;
  lab.error = "time_limit_exceeded";
  lab.limitMinutes = 90;
  lab.elapsedMinutes = 104;
  app::DeliveryFailure delivery(std::string("Too late"));
  delivery.error = "time_limit_exceeded";
  delivery.limitMinutes = 90;
  delivery.elapsedMinutes = 104;
  app::DeliveryFailure other(std::string("Over capacity"));
  other.error = "over_capacity";
  app::LabFailure otherLab;
  otherLab.error = "conflict";

  // The error code decides, for both exception types; a lab or delivery failure with another code
  // gives nothing. make_exception_ptr stores a copy, so changing lab further down does not touch
  // this result. In the text, a missing message is written as null.
  const auto fromLab = app::timeLimitFailureOf(std::make_exception_ptr(lab));
  ASSERT_TRUE(fromLab);
  EXPECT_EQ(fromLab->text(), "LabFailure(409 time_limit_exceeded: null)");
  const auto fromDelivery = app::timeLimitFailureOf(std::make_exception_ptr(delivery));
  ASSERT_TRUE(fromDelivery);
  // No status was set on the delivery failure in this test; the converted one carries 409 all the
  // same, together with the message and both minute values.
  EXPECT_EQ(fromDelivery->status, 409);
  EXPECT_EQ(fromDelivery->message, "Too late");
  EXPECT_EQ(fromDelivery->limitMinutes, 90);
  EXPECT_EQ(fromDelivery->elapsedMinutes, 104);
  EXPECT_TRUE(fromDelivery->isTimeLimitExceeded());
  EXPECT_FALSE(app::timeLimitFailureOf(std::make_exception_ptr(other)));
  EXPECT_FALSE(app::timeLimitFailureOf(std::make_exception_ptr(otherLab)));
  // An unrelated exception is caught while sorting and gives an empty result; it does not escape
  // to the caller.
  EXPECT_FALSE(app::timeLimitFailureOf(std::make_exception_ptr(std::runtime_error("disk full"))));
  lab.message = "time_limit_exceeded";
  EXPECT_EQ(lab.text(), "LabFailure(409 time_limit_exceeded: time_limit_exceeded)");
}

TEST(LabSamplesTotal, NumberAbsentNullOrAFailure) {
  // A number is cut to 12, and an absent or null total falls back to the second argument, here 3.
  EXPECT_EQ(app::labSamplesTotal(Json::parse(R"({"total": 12.7})"), 3), 12);
  EXPECT_EQ(app::labSamplesTotal(Json::parse(R"({})"), 3), 3);
  EXPECT_EQ(app::labSamplesTotal(Json::parse(R"({"total": null})"), 3), 3);
  // Text is an error at this point, although optionalTruncatedInteger would read "12": a wrong
  // kind of total fails the call and does not pass for the fallback.
  EXPECT_THROW(app::labSamplesTotal(Json::parse(R"({"total": "12"})"), 3), std::exception);
}

}  // namespace
