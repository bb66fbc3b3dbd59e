// The CRM's money, age and fill texts on every desktop locale, and the client search the
// clients screen filters with.
#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/i18n/tr.h"
#include "base/time/iso_instant.h"
#include "data/crm/crm_client.h"
#include "data/crm/crm_keys.h"
#include "data/crm/crm_matching.h"
#include "data/crm/crm_text.h"
#include "features/crm/crm_kinds.h"
#include "support/locale_guard.h"

namespace {

constexpr std::int64_t kNow = 1'772'625'600'000;  // 2026-03-04T12:00:00Z
// The tests below count time in milliseconds, so an age is written as a whole number of these
// taken from kNow.
constexpr std::int64_t kMinute = 60'000;

// Turns epoch milliseconds into ISO text, the form in which the tested calls take a time. A case
// can then be written as an offset from kNow and does not depend on the real clock.
std::string isoMs(std::int64_t ms) {
  return app::isoInstant(std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)));
}

// The parameter is a locale name, so each TEST_P below runs once for each name given to the suite.
// The expected texts do not change with it: a formatter that took its decimal sign from the C
// locale would fail under one of them.
class CrmTextUnder : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    desktop_.emplace(GetParam());
    // A null second argument only asks which locale is set. Setting one that is not installed
    // leaves the old one in place, and the tests would then pass without having tried it. A failed
    // ASSERT in SetUp also keeps the test body from running.
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), GetParam()) << "scripts/setup.sh makes this locale";
  }
  // Empty until SetUp fills it, then held until the fixture is destroyed at the end of the test.
  std::optional<testsupport::LocaleGuard> desktop_;
};

TEST_P(CrmTextUnder, MoneyGroupsByThreeWithACommaAndRoundsHalfAwayFromTheExactDouble) {
  struct Case {
    std::optional<double> value;
    const char* text;
  };
  // Whole values carry no decimals, but one that merely rounds to a whole keeps them: 12.004 gives
  // "12,00" and 99.999 gives "100,00". 0.125 is exact in binary, so it is a true half and goes up
  // to 0,13. 2.675 is stored slightly below itself, so it goes down to 2,67. Negative zero loses
  // its sign, and no value gives an empty text rather than "0".
  const Case cases[] = {
      {0.0, "0"},
      {0.5, "0,50"},
      {999.0, "999"},
      {1000.0, "1 000"},
      {1234567.891, "1 234 567,89"},
      {-1234.5, "-1 234,50"},
      {12.004, "12,00"},
      {std::nullopt, ""},
      {0.125, "0,13"},
      {2.675, "2,67"},
      {99.999, "100,00"},
      {-0.0, "0"},
  };
  // The message names the failing value, with "none" for the empty case, which could not be
  // dereferenced.
  for (const Case& c : cases)
    EXPECT_EQ(app::crmMoney(c.value), c.text) << (c.value ? std::to_string(*c.value) : std::string("none"));
}

TEST_P(CrmTextUnder, AmountAddsTheUnitOrDinars) {
  EXPECT_EQ(app::crmAmount(1234567.5), "1 234 567,50 DA");
  EXPECT_EQ(app::crmAmount(1000.0), "1 000 DA");
  EXPECT_EQ(app::crmAmount(-42.0), "-42 DA");
  // The unit is trimmed but otherwise kept as written: "m3" stays "m3" here, while crmLineText
  // below shows it as m³.
  EXPECT_EQ(app::crmAmount(1000.0, "m3"), "1 000 m3");
  EXPECT_EQ(app::crmAmount(1000.0, " m3 "), "1 000 m3");
  // A given but blank unit means no unit at all, so there is no trailing space and no fallback to
  // DA. DA comes only when the argument is left out.
  EXPECT_EQ(app::crmAmount(1000.0, "   "), "1 000");
  EXPECT_EQ(app::crmAmount(1000.0, ""), "1 000");
  // Without an amount the unit is dropped too, so a lone "m3" never shows.
  EXPECT_EQ(app::crmAmount(std::nullopt, "m3"), "");
  EXPECT_EQ(app::crmAmount(std::nullopt), "");
}

TEST_P(CrmTextUnder, LinesAndStageAgesInEachLanguagesUnitsAndPlurals) {
  // N is the narrow no-break space between thousands. F and L open a bidirectional isolate, F
  // taking its direction from the first strong character and L forcing left to right, and P closes
  // either. They are invisible on screen, so they are spelled out here.
  const std::string N = "\u202f", F = "\u2068", L = "\u2066", P = "\u2069";
  struct Case {
    std::string text;
    std::string expected;
  };
  // The decimal comma holds in English as well, and an empty currency falls back to DA. Arabic
  // translates both units and isolates each side of the "×", so that the numbers keep their order
  // inside right-to-left text. Its day word has separate forms for 1, for 2 and for a few such as
  // 5, hence three rows.
  const Case cases[] = {
      {app::crmLineText(620, "m3", 10483.87, "DA", "en"), "620 m³ × 10" + N + "483,87 DA"},
      {app::crmLineText(7.5, "m3", 9000, "", "fr"), "7,5 m³ × 9" + N + "000 DA"},
      {app::crmLineText(620, "m3", 10483.87, "DA", "ar"), F + "620 م³" + P + " × " + F + "10" + N + "483,87 دج" + P},
      {app::crmInStageSinceText("Devis", 1, "fr"), "Rien n’a bougé sur « Devis » depuis 1 jour."},
      {app::crmInStageSinceText("Quote", 12, "en"), "Nothing moved on « Quote » for 12 days."},
      {app::crmInStageSinceText("عرض", 1, "ar"), "لم يتحرك شيء في « عرض » منذ " + L + "1" + P + " يوم."},
      {app::crmInStageSinceText("عرض", 2, "ar"), "لم يتحرك شيء في « عرض » منذ " + L + "2" + P + " يومان."},
      {app::crmInStageSinceText("عرض", 5, "ar"), "لم يتحرك شيء في « عرض » منذ " + L + "5" + P + " أيام."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST_P(CrmTextUnder, AgeWordsPastTimesAndDatesTheFarPastAndTheFuture) {
  struct Case {
    std::optional<std::string> iso;
    const char* en;
    const char* fr;
  };
  // Ages are cut down, not rounded: 30 seconds is 0 min and 47 h 59 min is still 47 h. The unit
  // changes at 60 minutes and at 48 hours, and after 30 days a date takes over. One minute ahead
  // still reads as 0 min, which absorbs a small clock difference, but three minutes ahead shows
  // the date. Text that is no instant gives an empty string.
  const Case cases[] = {
      {isoMs(kNow - 30'000), "0 min ago", "il y a 0 min"},
      {isoMs(kNow - 59 * kMinute), "59 min ago", "il y a 59 min"},
      {isoMs(kNow - 60 * kMinute), "1 h ago", "il y a 1 h"},
      {isoMs(kNow - (47 * 60 + 59) * kMinute), "47 h ago", "il y a 47 h"},
      {isoMs(kNow - 48 * 60 * kMinute), "2 d ago", "il y a 2 j"},
      {isoMs(kNow - 30 * 24 * 60 * kMinute), "30 d ago", "il y a 30 j"},
      // 2026-02-01T12:00Z on the Algiers clock (UTC+1).
      {isoMs(kNow - 31 * 24 * 60 * kMinute), "2026-02-01 13:00", "2026-02-01 13:00"},
      {std::string("yesterday"), "", ""},
      {std::string(), "", ""},
      {std::nullopt, "", ""},
      {isoMs(kNow + kMinute), "0 min ago", "il y a 0 min"},
      {isoMs(kNow + 3 * kMinute), "2026-03-04 13:03", "2026-03-04 13:03"},
  };
  for (const Case& c : cases) {
    const std::string label = c.iso.value_or("none");
    EXPECT_EQ(app::crmAgoAt(c.iso, kNow, "Africa/Algiers", "en"), c.en) << label;
    EXPECT_EQ(app::crmAgoAt(c.iso, kNow, "Africa/Algiers", "fr"), c.fr) << label;
  }
  // Arabic stands apart because the table has columns for English and French only.
  EXPECT_EQ(app::crmAgoAt(isoMs(kNow - 5 * kMinute), kNow, "Africa/Algiers", "ar"), "منذ 5 د");
}

TEST_P(CrmTextUnder, FillReplacesEveryNamedPlaceholderAndLeavesOthers) {
  EXPECT_EQ(app::crmFill("faDAgo", {{"n", "3"}}, "en"), "3 d ago");
  // A name the text does not hold is ignored, and the placeholder nobody filled stays visible as
  // {n} instead of turning into an empty gap.
  EXPECT_EQ(app::crmFill("faDAgo", {{"m", "3"}}, "en"), "{n} d ago");
  EXPECT_EQ(app::crmFill("crmLogEntryFor", {{"name", "Sonatra"}}, "fr"), "Noter ce qui a été dit à Sonatra");
  EXPECT_EQ(app::crmFill("crmOrdersN", {{"n", "12"}}, "ar"), "12 طلبات");
}

// "C" writes decimals with a point and the French locale with a comma, so the suite covers both
// habits.
INSTANTIATE_TEST_SUITE_P(Desktops, CrmTextUnder, testing::Values("C", "fr_FR.UTF-8", "ar_DZ.UTF-8"));

// The client has two phone numbers on purpose, because only its own one is searched.
TEST(CrmClientSearch, NameContactCodeOrPhoneDigits) {
  const app::CrmClient client = app::CrmClient::fromDirectoryRow(nlohmann::json{{"id", "c1"},
                                                                                {"name", "Béton Sahel"},
                                                                                {"contactName", "Karim Haddad"},
                                                                                {"clientCode", "CL-204"},
                                                                                {"phone", "0550 123 456"},
                                                                                {"contactPhone", "0661 99 88 77"}});
  struct Case {
    const char* query;
    bool matches;
  };
  // Case and outer spaces do not count, accented letters included. Phones are compared by digits:
  // "05-50 12" becomes 055012, which starts 0550123456, and "123456" is found across the space.
  // "0661" fails because it occurs only in contactPhone. A blank query matches, so an empty search
  // box hides nobody, and a query mixing a name with digits still matches.
  const Case cases[] = {
      {"sahel", true}, {"  BÉTON ", true}, {"karim", true}, {"cl-2", true}, {"05-50 12", true},    {"123456", true},
      {"abc", false},  {"0661", false},    {"   ", true},   {"999", false}, {"haddad 0550", true},
  };
  for (const Case& c : cases) EXPECT_EQ(app::crmClientMatches(client, std::string(c.query)), c.matches) << c.query;
  // No query at all behaves like a blank one.
  EXPECT_TRUE(app::crmClientMatches(client, std::nullopt));
  const app::CrmClient noPhone = app::CrmClient::fromDirectoryRow(nlohmann::json{{"id", "c2"}, {"name", "X"}});
  // A client without a phone must not match a digit query merely because there is nothing to
  // compare.
  EXPECT_FALSE(app::crmClientMatches(noPhone, std::string("0550")));
}

TEST(CrmClientSearch, FollowUpOverdueOnlyForAParsedPastInstant) {
  // Takes JSON rather than a string, so that a due value goes through the same row parsing as real
  // data.
  auto with = [](nlohmann::json due) {
    return app::CrmClient::fromDirectoryRow(nlohmann::json{{"id", "c"}, {"name", "n"}, {"nextFollowUpAt", due}});
  };
  EXPECT_TRUE(with(isoMs(kNow - kMinute)).followUpOverdue(kNow));
  EXPECT_FALSE(with(isoMs(kNow + kMinute)).followUpOverdue(kNow));
  // A due text that cannot be parsed, like a missing one on the next line, counts as not overdue
  // rather than as long past.
  EXPECT_FALSE(with("soon").followUpOverdue(kNow));
  EXPECT_FALSE(app::CrmClient::fromDirectoryRow(nlohmann::json{{"id", "c"}}).followUpOverdue(kNow));
}

}  // namespace

TEST(CrmVocabulary, EveryWordHasItsTextsColourAndIcon) {
  // A text equal to its key is taken as a missing translation. Kinds are tried in three languages,
  // directions in French and outcomes in Arabic, so a word added to one of these lists needs its
  // text before this passes.
  for (std::string_view kind : app::kCrmKinds)
    for (const char* language : {"en", "fr", "ar"})
      EXPECT_NE(app::tr(app::crmKindKey(kind), language), app::crmKindKey(kind)) << kind << " " << language;
  for (std::string_view direction : app::kCrmDirections)
    EXPECT_NE(app::tr(app::crmDirectionKey(direction), "fr"), app::crmDirectionKey(direction)) << direction;
  for (std::string_view outcome : app::kCrmOutcomes)
    EXPECT_NE(app::tr(app::crmOutcomeKey(outcome), "ar"), app::crmOutcomeKey(outcome)) << outcome;
  // The loops show only that some text exists; this one pins the actual wording.
  EXPECT_EQ(app::tr("crmOut_no_answer", "en"), "No answer");
  EXPECT_EQ(app::crmKindColor("call"), 0xFF00B8A9u);
  EXPECT_EQ(app::crmKindColor("stage_change"), 0xFF3B5BD6u);
  EXPECT_EQ(app::crmKindColor("sms"), app::crmKindColor("note")) << "an unknown kind wears the note's";
  EXPECT_EQ(app::crmKindIcon("sms"), app::crmKindIcon("note"));
  // Guards against the fallback icon being given to known kinds as well, which the line before
  // would not notice.
  EXPECT_NE(app::crmKindIcon("call"), app::crmKindIcon("visit"));
}
