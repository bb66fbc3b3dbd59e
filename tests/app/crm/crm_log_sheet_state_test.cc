// The activity log sheet's state without a window: the mention rule and its suggestions,
// the chips, follow-ups due at 08:00 organisation time, the draft it sends, and the save
// online, queued offline over a real encrypted store, refused, and outliving its sheet.
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <state/state_provider.h>

#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/i18n/locale_provider.h"
#include "base/time/iso_instant.h"
#include "data/crm/crm_log_providers.h"
#include "data/crm/crm_mentions.h"
#include "data/crm/crm_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/outbox_entry.h"
#include "data/sync/sync_providers.h"
#include "features/crm/crm_log_sheet_state.h"

using namespace shared_data;

namespace {

using nlohmann::json;
using Clock = std::chrono::system_clock;
using namespace std::chrono;

// The accepting handler, the empty list and the request lookups share this path, so the tests that
// count requests look at the same address the rig serves.
constexpr const char* kActivities = "/api/v1/crm/activities";

// Builds the moment in UTC whatever TZ says, because sys_days counts from the UTC epoch. at(2026,
// 3, 4, 23, 30) is therefore still 4 March in UTC but already 00:30 on 5 March in Algiers, which
// the follow-up cases rely on.
Clock::time_point at(int y, unsigned m, unsigned d, int h, int min) {
  return sys_days(year(y) / month(m) / day(d)) + hours(h) + minutes(min);
}

app::CrmPerson person(std::string id, std::string name) {
  app::CrmPerson p;
  p.id = std::move(id);
  p.fullName = std::move(name);
  return p;
}

// The id key also picks the name key: "userId" gives the teammates' shape with "name", and another
// key gives the contacts' shape with "fullName". One operand of the comparison is a std::string so
// that the text is compared and not two pointers.
json peopleJson(const std::vector<std::pair<std::string, std::string>>& people, const char* idKey) {
  json list = json::array();
  for (const auto& [id, name] : people)
    list.push_back(json{{idKey, id}, {idKey == std::string("userId") ? "name" : "fullName", name}});
  return list;
}

// Desktop local time for the whole program: the follow-up presets count on its calendar.
struct LocalZone {
  explicit LocalZone(const char* zone) {
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the environment changes.
    if (const char* old = std::getenv("TZ")) before = old;
    setenv("TZ", zone, 1);
    // The C library keeps its own reading of TZ, so tzset has to follow the change here and again
    // when the old value is put back.
    tzset();
  }
  ~LocalZone() {
    // An empty optional means TZ was not set at all. The variable is then removed, since setting
    // it to an empty text would be a different state from the one found.
    if (before)
      setenv("TZ", before->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> before;
};

// The language and the zone are state providers that the overrides below watch, so a test can
// change either through its notifier without building another set of overrides.
const fw::StateProvider<std::string> language([](fw::Ref&) { return std::string("en"); });
const fw::StateProvider<std::string> orgZone([](fw::Ref&) { return std::string("Africa/Algiers"); });

// By default the rig has no store and is online, so a save goes straight to the server. With
// stored set there is an outbox to fall back on, and offline takes the connection away as well.
// The lambdas capture this rig's address, so it must stay where it was built for as long as they
// can run.
struct SheetRig : DataRig {
  explicit SheetRig(bool stored = false, bool offline = false) {
    if (offline) goOffline();
    if (stored)
      withStore();
    else
      withoutStore();
    auto& o = extraOverrides;
    o.push_back(app::localeProvider.overrideWith([](fw::Ref& ref) { return ref.watch(language); }));
    o.push_back(app::orgTimezoneProvider.overrideWith([](fw::Ref& ref) { return ref.watch(orgZone); }));
    // The clock reads the member at each call and not when the override is made, so a test may set
    // now after construction, as the follow-up cases do.
    o.push_back(
        app::instantClockProvider.overrideWith([this](fw::Ref&) { return app::InstantClock([this] { return now; }); }));
    // Just "crm.manage" is granted; another permission key asked for during these tests reads as
    // refused.
    o.push_back(app::hasOrgPermissionProvider.overrideWith(
        [](fw::Ref&, const std::string& key) { return key == "crm.manage"; }));
    o.push_back(app::crmMyIdProvider.overrideWithValue(std::optional<std::string>("u-me")));
    o.push_back(app::crmMyNameProvider.overrideWithValue(std::optional<std::string>("Amina Saidi")));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>(kOrg)));
    // The lists are read when a request arrives. A test can fill contacts and teammates after
    // building the rig, provided it does so before the sheet asks for them.
    server.on("GET", "/api/v1/crm/contacts", [this](const RecordedRequest&) {
      return LoopbackReply::json(200, json{{"contacts", contacts}}.dump());
    });
    server.on("GET", "/api/v1/crm/teammates", [this](const RecordedRequest&) {
      return LoopbackReply::json(200, json{{"teammates", teammates}}.dump());
    });
    // A refusal is returned before the counter moves, so posted counts accepted activities and not
    // attempts. An accepted one comes back with the fields that were sent plus a server id: act-1
    // for the first, act-2 for the second.
    server.on("POST", kActivities, [this](const RecordedRequest& r) {
      if (refusal) return *refusal;
      json activity = json::parse(r.body);
      activity["id"] = "act-" + std::to_string(++posted);
      return LoopbackReply::json(201, json{{"activity", activity}}.dump());
    });
    // The wildcard route answers with whichever id ends the path, so "/clients/c1" yields a client
    // whose id is c1.
    server.on("GET", "/api/v1/crm/clients/*", [](const RecordedRequest& r) {
      const std::string id = r.path.substr(r.path.rfind('/') + 1);
      return LoopbackReply::json(200, json{{"client", {{"id", id}, {"name", "Cosider"}}}}.dump());
    });
    server.on("GET", "/api/v1/crm/clients", LoopbackReply::json(200, R"({"clients":[]})"));
    server.on("GET", kActivities, LoopbackReply::json(200, R"({"activities":[],"total":0})"));
  }

  // Opening again replaces the state, and the reference from the earlier call dangles from then
  // on. A test that opens several sheets on one rig must use the newest reference or go through
  // the state member.
  app::CrmLogSheetState& open(app::CrmLogSheetArgs args) {
    app::CrmLogSheetState::Hooks hooks;
    hooks.notify = [this](const std::string& text) { messages.push_back(text); };
    hooks.close = [this](const app::CrmActivity& a) { closedWith = a; };
    hooks.changed = [this] { ++changes; };
    // The hook hands over to a static coroutine. Parameters are copied into the coroutine's frame,
    // while the captures of a lambda coroutine stay in the lambda object and would dangle if that
    // object went away before the task ended.
    hooks.pickDate = [this](Glib::Date start, Glib::Date first, Glib::Date last) {
      return answerDay(this, start, first, last);
    };
    hooks.pickPhone = [this] { return answerPhone(this); };
    state = std::make_unique<app::CrmLogSheetState>(container(), std::move(args), std::move(hooks));
    return *state;
  }
  static fw::Task<std::optional<Glib::Date>> answerDay(SheetRig* self, Glib::Date start, Glib::Date first,
                                                       Glib::Date last) {
    // The three dates are stored flat and replace those of the previous call: [0] is the day the
    // picker starts on, [1] the earliest and [2] the latest it offers. A size of 3 shows that the
    // picker was asked.
    self->pickerDays = {start, first, last};
    // An empty pickedDay is what a cancelled picker returns, so cancelling is the default until a
    // test sets a day.
    co_return self->pickedDay;
  }
  static fw::Task<std::optional<app::PickedContact>> answerPhone(SheetRig* self) { co_return self->pickedPhone; }

  // Needs an open sheet, since it reads through state. It waits for people only when the rig has
  // contacts to serve, then for the colleagues under the key without an organisation. A failed
  // ASSERT leaves just this helper, and the calling test carries on.
  void settle() {
    ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !state->people().empty() || contacts.empty(); }));
    settled(app::crmTeammatesProvider(std::optional<std::string>()));
  }
  // Attempts count here even when they were refused or dropped. With no POST the result is a null
  // json, and calling value() on that throws, so a test that expected a request fails instead of
  // passing on defaults.
  json lastPost() const {
    const auto posts = requestsTo("POST", kActivities);
    return posts.empty() ? json() : json::parse(posts.back().body);
  }
  void setLanguage(const std::string& lang) { container().read(language.notifier())->set(lang); }
  void setZone(const std::string& zone) { container().read(orgZone.notifier())->set(zone); }

  // The default moment is 11:00 in Algiers, well inside the same calendar day there and in UTC, so
  // tests that don't set another time are free of day-boundary effects.
  Clock::time_point now = at(2026, 3, 4, 10, 0);
  json contacts = json::array();
  json teammates = json::array();
  // While this is set each posted activity gets this reply; resetting it makes the server accept
  // again.
  std::optional<LoopbackReply> refusal;
  int posted = 0;
  // A test may reset this to stand for a sheet that has gone. The messages and closedWith belong
  // to the rig, so what a late save reports can still be checked afterwards.
  std::unique_ptr<app::CrmLogSheetState> state;
  std::vector<std::string> messages;
  std::optional<app::CrmActivity> closedWith;
  int changes = 0;
  std::vector<Glib::Date> pickerDays;
  std::optional<Glib::Date> pickedDay;
  std::optional<app::PickedContact> pickedPhone;
};

// The defaults give an id and no phone, the combination for which the sheet starts with "save this
// number" ticked. An empty id stands for a sheet opened on a lead or on nobody.
app::CrmClient client(std::string id = "c1", std::optional<std::string> phone = std::nullopt) {
  app::CrmClient c;
  c.id = std::move(id);
  c.name = "Cosider";
  c.phone = std::move(phone);
  return c;
}

}  // namespace

// The cases fix the rule from both sides. The @ must open the text or follow white space, and one
// or two words joined by a single blank must run to the very end. "@Ali Ben" gives "Ali Ben", but
// a third word, a double blank, or a trailing blank or line break gives no token. Apostrophes,
// hyphens and Arabic letters count as parts of a word.
TEST(CrmMentions, TheTokenIsTheNameTypedAtTheVeryEnd) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"hi @Ali", "Ali"},
      {"@Ali Ben", "Ali Ben"},
      {"Spoke to @ali ben", "ali ben"},
      {"@Ali Ben X", std::nullopt},
      {"Spoke to @ali about it", std::nullopt},
      {"@Ali ", std::nullopt},
      {"x@Ali", std::nullopt},
      {"@O\u2019Neil", "O\u2019Neil"},
      {"@Jean-Luc d'Arc", "Jean-Luc d'Arc"},
      {"\u0643\u0644\u0645\u062A @\u0639\u0644\u064A", "\u0639\u0644\u064A"},
      {"first line\n@Ali", "Ali"},
      {"tab\t@Ali", "Ali"},
      {"no-break\u00A0@Ali", "Ali"},
      {"@Ali\n", std::nullopt},
      {"@", std::nullopt},
      {"mail a@b", std::nullopt},
      {"two  @Ali  Ben", std::nullopt},
  };
  for (const auto& [body, token] : cases) EXPECT_EQ(app::crmMentionToken(body), token) << body;
}

TEST(CrmMentions, CompletingReplacesTheMentionAndPutsTheCursorAtTheEnd) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Spoke to @ali", "Ali Ben", "Spoke to @Ali Ben "},
      {"@Ali Be", "Ali Ben", "@Ali Ben "},
      {"line\n@o\u2019n", "O'Neil", "line\n@O'Neil "},
      {"\u0643\u0644\u0645\u062A @\u0639", "\u0639\u0644\u064A", "\u0643\u0644\u0645\u062A @\u0639\u0644\u064A "},
  };
  for (const auto& [body, name, expected] : cases) {
    // Each case gets a fresh rig, so neither the body nor the cursor of the previous case can leak
    // into the next.
    SheetRig rig;
    app::CrmLogSheetState& state = rig.open({client()});
    state.setBody(body);
    state.pickMention(name);
    EXPECT_EQ(state.body(), expected);
    // The Arabic case is the one that tells the units apart: its result has 10 characters but 17
    // bytes in UTF-8, so a cursor counted in bytes would land past the end of the text.
    EXPECT_EQ(state.bodyCursor(), g_utf8_strlen(expected, -1)) << "characters, not bytes";
    EXPECT_FALSE(state.mentionToken()) << "the trailing blank ends the suggestions";
  }
}

// Of the ten people, "Bali" fails because the match is at the start, "u-me" is the user, one has
// no id and one has a blank name. Six are left, and "Ali Eight" is dropped by the limit of five.
// The order of the list is kept.
TEST(CrmMentions, ColleaguesMatchTheStartOfTheirFoldedName) {
  const std::vector<app::CrmPerson> team = {person("u1", "Ali Ben"),     person("u2", "ALIA"),     person("u3", "Bali"),
                                            person("u-me", "Ali Me"),    person("", "Ali Nobody"), person("u4", "  "),
                                            person("u5", "Ali\t\tFive"), person("u6", "Alim"),     person("u7", "Alis"),
                                            person("u8", "Ali Eight")};
  std::vector<std::string> names;
  for (const auto& p : app::crmTeammateHits("ali", std::string("u-me"), team)) names.push_back(p.fullName);
  EXPECT_EQ(names, (std::vector<std::string>{"Ali Ben", "ALIA", "Ali\t\tFive", "Alim", "Alis"}))
      << "at most 5, never the user, no empty id or name, not 'Bali'";
  // Both sides are folded: the two blanks in the token and the two tabs in "Ali\t\tFive" each
  // shrink to one blank, so both read "ali five".
  EXPECT_EQ(app::crmTeammateHits("ali  five", std::nullopt, team).size(), 1u) << "white space runs fold";
  // A blank token folds to nothing, and an empty text starts every name, so without this rule the
  // whole team would be offered.
  EXPECT_TRUE(app::crmTeammateHits("   ", std::nullopt, team).empty());
  // The fold trims the ends, lowers the case, shrinks runs of white space and turns the curly
  // quotes and the backtick into a plain apostrophe. A missing name folds to an empty text.
  EXPECT_EQ(app::crmMentionName(std::string(" \u2018O`Neil\u2019  Jr ")), "'o'neil' jr");
  EXPECT_EQ(app::crmMentionName(std::nullopt), "");
}

TEST(CrmLogSheetState, SuggestionsAreFiveContactsThenFiveColleagues) {
  SheetRig rig;
  // "ali" sits inside Salim, Malika and Talia as well as at the start of two names. That makes
  // five hits with "Omar" left out, and "'Ali Quote" would be the sixth.
  rig.contacts = peopleJson({{"p1", "Ali Contact"},
                             {"p2", "Salim"},
                             {"p3", "Omar"},
                             {"p4", "Malika"},
                             {"p5", "Alima"},
                             {"p6", "Talia"},
                             {"p7", "'Ali Quote"}},
                            "id");
  // The user and the entry without an id are skipped and "'Ali Apos" starts with a quote, so the
  // five places go to u1 and u3 to u6, and u7 is cut off.
  rig.teammates = peopleJson({{"u-me", "Ali Myself"},
                              {"u1", "Ali Team"},
                              {"", "Ali Ghost"},
                              {"u2", "'Ali Apos"},
                              {"u3", "Ali 3"},
                              {"u4", "Ali 4"},
                              {"u5", "Ali 5"},
                              {"u6", "Ali 6"},
                              {"u7", "Ali 7"}},
                             "userId");
  app::CrmLogSheetState& state = rig.open({client()});
  rig.settle();
  state.setBody("Called @ali");
  std::vector<std::string> contacts, colleagues;
  for (const auto& p : state.mentionHits()) contacts.push_back(p.id);
  for (const auto& p : state.colleagueHits()) colleagues.push_back(p.id);
  EXPECT_EQ(contacts, (std::vector<std::string>{"p1", "p2", "p4", "p5", "p6"})) << "contains, first five";
  EXPECT_EQ(colleagues, (std::vector<std::string>{"u1", "u3", "u4", "u5", "u6"})) << "starts with, first five";

  // The typed quote is U+2019 while both stored names use the plain apostrophe. The contact search
  // therefore finds nothing, and the folded colleague search finds exactly one.
  state.setBody("Called @\u2019ali");
  EXPECT_TRUE(state.mentionHits().empty()) << "contacts compare the raw text";
  ASSERT_EQ(state.colleagueHits().size(), 1u);
  EXPECT_EQ(state.colleagueHits()[0].id, "u2") << "quotation marks fold for colleagues";

  state.setBody("Called @ali today");
  EXPECT_TRUE(state.mentionHits().empty());
  EXPECT_TRUE(state.colleagueHits().empty());
  // Three different bodies led to one request: the suggestions are filtered from the loaded list,
  // and typing does not ask the server again.
  const auto asked = rig.requestsTo("GET", "/api/v1/crm/contacts");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].queryValue("customerId"), "c1");
  EXPECT_FALSE(asked[0].queryValue("leadId"));
  EXPECT_FALSE(rig.requestsTo("GET", "/api/v1/crm/teammates")[0].queryValue("orgId"));
}

TEST(CrmLogSheetState, ContactsOfAClientWithoutIdComeFromTheLeadOrNotAtAll) {
  {
    SheetRig rig;
    app::CrmLogSheetState& state = rig.open({client(""), "whatsapp", std::nullopt, std::string("l7")});
    (void)state;
    // Waits on the exact key the sheet should use, with a lead and no client. The settle helper
    // would not do, because the rig's contacts are empty here and it would return without waiting
    // for this request.
    rig.settled(app::crmContactsProvider(app::CrmContactsKey{std::nullopt, std::string("l7"), std::nullopt}));
    const auto asked = rig.requestsTo("GET", "/api/v1/crm/contacts");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].queryValue("customerId"));
    EXPECT_EQ(asked[0].queryValue("leadId"), "l7");
  }
  {
    SheetRig rig;
    // The rig holds a contact that would match "@Ali", so empty hits can only mean that the list
    // was not asked for.
    rig.contacts = peopleJson({{"p1", "Ali"}}, "id");
    app::CrmLogSheetState& state = rig.open({client("")});
    // Waits for the colleagues alone. With contacts in the rig, settle() would wait for people
    // that never reach this sheet.
    rig.settled(app::crmTeammatesProvider(std::optional<std::string>()));
    state.setBody("@Ali");
    EXPECT_TRUE(state.mentionHits().empty());
    EXPECT_EQ(rig.requestsTo("GET", "/api/v1/crm/contacts").size(), 0u) << "neither a client nor a lead";
  }
}

TEST(CrmLogSheetState, InitialValuesAndChips) {
  SheetRig rig;
  app::CrmClient c = client("c1");
  c.contactName = "Rachid";
  c.contactPhone = "0550 11 22 33";
  app::CrmLogSheetState& state = rig.open({c, "call"});
  EXPECT_EQ(state.direction(), "outbound");
  EXPECT_EQ(state.contactName(), "Rachid");
  EXPECT_EQ(state.contactPhone(), "0550 11 22 33");
  EXPECT_TRUE(state.saveContactPhone()) << "a client with an id and no phone";
  EXPECT_FALSE(state.canSave());

  state.pickKind("visit");
  EXPECT_EQ(state.direction(), "outbound") << "another kind keeps the direction";
  state.pickDirection("outbound");
  EXPECT_FALSE(state.direction()) << "the selected direction toggles off";
  state.pickKind("call");
  EXPECT_EQ(state.direction(), "outbound") << "call with no direction";
  // Inbound is chosen, the kind goes to whatsapp and back to call, and the choice survives: a call
  // fills in "outbound" only where no direction is set.
  state.pickDirection("inbound");
  state.pickKind("whatsapp");
  state.pickKind("call");
  EXPECT_EQ(state.direction(), "inbound") << "call keeps a direction already set";
  state.pickOutcome("no_answer");
  EXPECT_TRUE(state.canSave()) << "an outcome is enough";
  state.pickOutcome("no_answer");
  EXPECT_FALSE(state.outcome());
  EXPECT_FALSE(state.canSave());
  state.setSummary("   ");
  EXPECT_FALSE(state.canSave());

  SheetRig other;
  app::CrmClient withPhone = client("c2", std::string("021 00 00 00"));
  withPhone.contactPhone = "0661";
  // The number is taken from the sheet's arguments first, then the client's contact phone, then
  // the client's own phone. The three opens below remove one source at a time: "0770 99", "0661",
  // "021".
  EXPECT_EQ(other.open({withPhone, "whatsapp", std::string("0770 99")}).contactPhone(), "0770 99");
  // Reads the sheet opened on the line above. The client already has a phone of its own, so the
  // number is not offered for saving by default.
  EXPECT_FALSE(other.state->saveContactPhone());
  EXPECT_FALSE(other.state->direction());
  EXPECT_EQ(other.open({withPhone}).contactPhone(), "0661");
  EXPECT_EQ(other.open({client("c3", std::string("021"))}).contactPhone(), "021");
  EXPECT_FALSE(other.open({client("", std::nullopt), "whatsapp", std::nullopt, std::string("l1")}).saveContactPhone())
      << "a lead starts unticked";
}

TEST(CrmLogSheetState, FollowUpsFallDueAtEightOnTheLocalDayInTheOrganisationsZone) {
  // Holding the desktop on UTC makes the organisation's zone the only thing that can move a day or
  // an hour in these cases.
  LocalZone utc("UTC");
  struct Case {
    const char* name;
    Clock::time_point now;
    std::optional<int> preset;
    const char* zone;
    const char* due;
  };
  // Each expected value is 08:00 in the given zone written in UTC. Algiers is one hour ahead,
  // hence 07:00Z. At 23:30 UTC it is already 5 March there, so three days lead to 8 March. Paris
  // changes its clocks on 29 March 2026, so 08:00 on the 28th is 07:00Z and on the 30th it is
  // 06:00Z.
  const Case cases[] = {
      {"tomorrow", at(2026, 3, 4, 10, 0), 1, "Africa/Algiers", "2026-03-05T07:00:00.000Z"},
      {"in 3 days", at(2026, 3, 4, 10, 0), 3, "Africa/Algiers", "2026-03-07T07:00:00.000Z"},
      {"in 7 days", at(2026, 3, 4, 10, 0), 7, "Africa/Algiers", "2026-03-11T07:00:00.000Z"},
      {"3 days at 23:30 UTC count from the next day, already begun in Algiers", at(2026, 3, 4, 23, 30), 3,
       "Africa/Algiers", "2026-03-08T07:00:00.000Z"},
      {"the same moment in UTC still counts from its own day", at(2026, 3, 4, 23, 30), 3, "UTC",
       "2026-03-07T08:00:00.000Z"},
      {"Paris before the summer change", at(2026, 3, 27, 12, 0), 1, "Europe/Paris", "2026-03-28T07:00:00.000Z"},
      {"Paris after the summer change", at(2026, 3, 27, 12, 0), 3, "Europe/Paris", "2026-03-30T06:00:00.000Z"},
      {"an unknown zone reads as UTC", at(2026, 3, 4, 10, 0), 1, "Mars/Olympus", "2026-03-05T08:00:00.000Z"},
  };
  for (const Case& c : cases) {
    SheetRig rig;
    rig.now = c.now;
    rig.setZone(c.zone);
    app::CrmLogSheetState& state = rig.open({client()});
    rig.run(state.pickFollowUp(c.preset));
    EXPECT_EQ(state.draft("x").dueAt, c.due) << c.name;
  }
}

TEST(CrmLogSheetState, ThePickerOffersYesterdayToAYearAheadAndCancelKeepsTheDay) {
  LocalZone utc("UTC");
  SheetRig rig;
  app::CrmLogSheetState& state = rig.open({client()});
  rig.run(state.pickFollowUp(3));
  ASSERT_EQ(state.followUpDay(), "2026-03-07");
  // Without a preset the picker is asked. Its first day is tomorrow, 5 March, and not the 7th
  // chosen just before.
  rig.run(state.pickFollowUp());
  ASSERT_EQ(rig.pickerDays.size(), 3u);
  EXPECT_EQ(rig.pickerDays[0], Glib::Date(5, Glib::Date::MARCH, 2026)) << "starts tomorrow";
  EXPECT_EQ(rig.pickerDays[1], Glib::Date(3, Glib::Date::MARCH, 2026)) << "from yesterday";
  EXPECT_EQ(rig.pickerDays[2], Glib::Date(4, Glib::Date::MARCH, 2027)) << "to 365 days ahead";
  EXPECT_EQ(state.followUpDay(), "2026-03-07") << "cancel keeps the value";
  // Today can be picked although 08:00 in Algiers has passed by the rig's clock, so the draft
  // carries a due time earlier than now.
  rig.pickedDay = Glib::Date(4, Glib::Date::MARCH, 2026);
  rig.run(state.pickFollowUp());
  EXPECT_EQ(state.draft("x").dueAt, "2026-03-04T07:00:00.000Z");
  state.clearFollowUp();
  EXPECT_FALSE(state.draft("x").dueAt);
}

TEST(CrmLogSheetState, ImportingANumberFillsABlankPersonOnly) {
  SheetRig rig;
  app::CrmLogSheetState& state = rig.open({client()});
  rig.run(state.importContactPhone());
  EXPECT_EQ(state.contactPhone(), "") << "nothing picked changes nothing";
  // A name made of blanks counts as empty, so the import below may fill it. Once "Nadia" is there,
  // a later import replaces the number and leaves the name.
  state.setContactName("  ");
  rig.pickedPhone = app::PickedContact{"Nadia", "+213 550"};
  rig.run(state.importContactPhone());
  EXPECT_EQ(state.contactPhone(), "+213 550");
  EXPECT_EQ(state.contactName(), "Nadia");
  rig.pickedPhone = app::PickedContact{"Other", "0661"};
  rig.run(state.importContactPhone());
  EXPECT_EQ(state.contactPhone(), "0661");
  EXPECT_EQ(state.contactName(), "Nadia");
}

TEST(CrmLogSheetState, TheBodyThatIsSent) {
  struct Case {
    const char* name;
    const char* kind;
    const char* duration;
    bool urgent;
    const char* thenKind;
    json expected;  // members that must be there with these values
    std::vector<const char*> absent;
  };
  // The duration is typed in minutes and sent in seconds: " 5 " is trimmed and becomes 300. Zero,
  // a blank field or another kind than a call leaves the member out altogether. Priority belongs
  // to tasks, so turning an urgent task into a call drops it and brings the call's default
  // direction.
  const Case cases[] = {
      {"duration 0", "call", "0", false, nullptr, json::object(), {"durationSec", "priority"}},
      {"duration blank", "call", " ", false, nullptr, json::object(), {"durationSec"}},
      {"duration 5", "call", " 5 ", false, nullptr, json{{"durationSec", 300}}, {}},
      {"duration 1", "call", "1", false, nullptr, json{{"durationSec", 60}}, {}},
      {"duration on a visit", "visit", "5", false, nullptr, json::object(), {"durationSec"}},
      {"urgent task", "task", "", true, nullptr, json{{"priority", "urgent"}}, {}},
      {"normal task", "task", "", false, nullptr, json{{"priority", "normal"}}, {}},
      {"urgent task turned into a call", "task", "", true, "call", json{{"direction", "outbound"}}, {"priority"}},
  };
  for (const Case& c : cases) {
    SheetRig rig;
    app::CrmLogSheetState& state = rig.open({client(), c.kind});
    state.setSummary("  Talked  ");
    state.setDuration(c.duration);
    state.setUrgent(c.urgent);
    if (c.thenKind) state.pickKind(c.thenKind);
    // The draft is built without saving, so these cases look at the body alone and need no answer
    // from the server.
    const json body = state.draft(state.effectiveSummary()).toJson();
    EXPECT_EQ(body.value("summary", ""), "Talked") << c.name;
    EXPECT_EQ(body.value("customerId", ""), "c1") << c.name;
    EXPECT_EQ(body.value("occurredAt", ""), "2026-03-04T10:00:00.000Z") << c.name;
    // A missing member reads as null and so differs from each expected value; a wrong value and an
    // absent one both fail.
    for (const auto& [key, value] : c.expected.items())
      EXPECT_EQ(body.value(key, json()), value) << c.name << " " << key;
    for (const char* key : c.absent) EXPECT_FALSE(body.contains(key)) << c.name << " " << key;
  }
  SheetRig lead;
  app::CrmLogSheetState& onLead = lead.open({client(""), "note", std::nullopt, std::string("l7")});
  const json body = onLead.draft("x").toJson();
  EXPECT_FALSE(body.contains("customerId"));
  EXPECT_EQ(body.value("leadId", ""), "l7");
  // The fallback is true on purpose: the check passes only if the member is really in the body and
  // is false.
  EXPECT_EQ(body.value("saveContactPhone", true), false);
  EXPECT_EQ(onLead.draft("x").loggedByName, "Amina Saidi");
}

TEST(CrmLogSheetState, ABlankSummaryIsTheOutcomesLabelInTheUsersLanguage) {
  const std::pair<const char*, const char*> cases[] = {{"en", "No answer"}, {"fr", "Pas de réponse"}, {"ar", "لا رد"}};
  for (const auto& [lang, label] : cases) {
    SheetRig rig;
    rig.setLanguage(lang);
    app::CrmLogSheetState& state = rig.open({client()});
    // The summary is left empty, so the posted text has to come from the outcome. The label
    // follows the language, while the outcome itself travels as the same code in all three.
    state.pickOutcome("no_answer");
    rig.run(state.save());
    EXPECT_EQ(rig.lastPost().value("summary", ""), label) << lang;
    EXPECT_EQ(rig.lastPost().value("outcome", ""), "no_answer");
  }
}

TEST(CrmLogSheetState, SavingOnlineClosesWithTheActivityAndRefreshesTheLists) {
  SheetRig rig;
  // The subscription keeps the client's record watched while the sheet saves, and the first load
  // is awaited before the sheet opens. The second request counted at the end is then the reload
  // caused by the save.
  auto record =
      rig.container().listen(app::crmClientRecordProvider(std::string("c1")), [](const auto&, const auto&) {});
  rig.settled(app::crmClientRecordProvider(std::string("c1")));
  app::CrmLogSheetState& state = rig.open({client()});
  state.setSummary("Wants 30 m3");
  // The trailing blank is what picking a suggestion leaves behind; it is trimmed from the body
  // that is sent.
  state.setBody("Ask @Ali Ben ");
  rig.run(state.save());
  EXPECT_EQ(rig.messages, (std::vector<std::string>{"Logged"}));
  ASSERT_TRUE(rig.closedWith);
  EXPECT_EQ(rig.closedWith->id, "act-1");
  EXPECT_EQ(rig.lastPost().value("body", ""), "Ask @Ali Ben");
  EXPECT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return rig.requestsUnder("/api/v1/crm/clients/c1") == 2; }))
      << "the client's record reloads";
}

TEST(CrmLogSheetState, RefusalsKeepTheFormAndSayWhy) {
  // A 403 gets the app's own wording whatever the server wrote, a 422 shows the server's message,
  // and a 500 with an empty body falls back to the general text.
  const std::pair<LoopbackReply, const char*> cases[] = {
      {LoopbackReply::json(403, R"({"message":"Forbidden"})"), "Not in your role"},
      {LoopbackReply::json(422, R"({"message":"Client archived"})"), "Client archived"},
      {LoopbackReply::json(500, ""), "The entry could not be saved"},
  };
  for (const auto& [reply, text] : cases) {
    SheetRig rig;
    rig.refusal = reply;
    app::CrmLogSheetState& state = rig.open({client(), "call"});
    state.setSummary("Talked");
    state.setDuration("4");
    // The save task ends normally on a refusal and leaves the reason in error(). The values stay
    // and saving is over, so the user can correct the entry and try again.
    rig.run(state.save());
    EXPECT_EQ(state.error(), text);
    EXPECT_FALSE(state.saving());
    EXPECT_TRUE(state.canSave());
    EXPECT_EQ(state.summary(), "Talked");
    EXPECT_EQ(state.duration(), "4");
    EXPECT_FALSE(rig.closedWith);
    EXPECT_TRUE(rig.messages.empty());
  }
}

TEST(CrmLogSheetState, OfflineTheActivityIsQueuedWithItsNumberToSave) {
  SheetRig rig(true, true);
  rig.markReady("crmActivities");
  app::CrmLogSheetState& state = rig.open({client()});
  state.setSummary("No signal on site");
  ASSERT_TRUE(state.saveContactPhone());
  rig.run(state.save());
  EXPECT_EQ(rig.messages,
            (std::vector<std::string>{"No signal: the entry stays in the phone and will be sent by itself"}));
  ASSERT_TRUE(rig.closedWith);
  // No server answered, so this id was given on the device; the row needs one before it is sent.
  EXPECT_FALSE(rig.closedWith->id.empty());
  EXPECT_EQ(rig.closedWith->summary, "No signal on site");
  const auto entries = rig.onStore([](fw::Connection& c) {
    std::vector<app::OutboxEntry> out;
    for (const auto& row : c.query("SELECT * FROM outbox ORDER BY seq")) out.push_back(app::OutboxEntry::fromRow(row));
    return out;
  });
  ASSERT_EQ(entries.size(), 1u);
  // The stored body is searched as text, so the match depends on JSON written without blanks
  // around the colon.
  EXPECT_NE(entries[0].body.value_or("").find(R"("saveContactPhone":true)"), std::string::npos);
}

TEST(CrmLogSheetState, ASheetClosedDuringItsSaveStillRefreshesTheLists) {
  SheetRig rig;
  auto record =
      rig.container().listen(app::crmClientRecordProvider(std::string("c1")), [](const auto&, const auto&) {});
  auto count = rig.container().listen(app::crmOpenFollowUpsProvider, [](const auto&, const auto&) {});
  rig.settled(app::crmClientRecordProvider(std::string("c1")));
  rig.settled(app::crmOpenFollowUpsProvider);
  // The open follow-ups are counted through the same activities path, so the number of requests is
  // noted before the save and a later rise shows a reload.
  const std::size_t countsBefore = rig.requestsTo("GET", kActivities).size();
  app::CrmLogSheetState& state = rig.open({client()});
  state.setSummary("Closed too soon");
  // The save is started without waiting for it, because the sheet has to disappear while the
  // request is still under way. The wait below ends when the server has taken the activity.
  fw::spawn(state.save(), "test save: ");
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return rig.posted == 1; }));
  rig.state.reset();  // the sheet goes while the answer is on its way
  // The message arrives after the state is destroyed, so what the save still needs at this point
  // must not be read from the sheet. The reference above dangles from the reset on and is not used
  // again.
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !rig.messages.empty(); }));
  EXPECT_EQ(rig.messages, (std::vector<std::string>{"Logged"}));
  EXPECT_FALSE(rig.closedWith) << "nothing closes a sheet that is gone";
  EXPECT_TRUE(testsupport::LoopbackServer::waitUntil([&] {
    return rig.requestsUnder("/api/v1/crm/clients/c1") == 2 && rig.requestsTo("GET", kActivities).size() > countsBefore;
  })) << "the record and the open count reload";
}

TEST(CrmLogSheetState, AnActivityQueuedWhileTheServerWasAwayIsSentOnceItIsBack) {
  LocalZone utc("UTC");
  SheetRig rig(true);
  rig.markReady("crmActivities");
  // A dropped connection is not an answer, so the save treats it as no signal and queues the
  // entry, unlike the 403 or 422 that would keep the form open.
  rig.refusal = LoopbackReply::dropped();
  app::CrmLogSheetState& state = rig.open({client()});
  state.setSummary("Call back on Thursday");
  state.setBody("Ask @Ali Ben ");
  rig.run(state.pickFollowUp(3));
  rig.run(state.save());
  ASSERT_EQ(rig.messages, (std::vector<std::string>{"No signal: the entry stays in the phone and will be sent by itself"}));
  ASSERT_TRUE(rig.closedWith);
  const std::string queuedId = rig.closedWith->id;
  rig.refusal.reset();
  // With the refusal gone the server accepts again, and one sync should empty the outbox. The two
  // posts are the dropped attempt and the queued entry, so back() is the one built from the store.
  fw::runSync(rig.engine->sync(true));
  const auto posts = rig.requestsTo("POST", kActivities);
  ASSERT_EQ(posts.size(), 2u) << "the dropped one, then the one sent from the outbox";
  const json sent = json::parse(posts.back().body);
  EXPECT_EQ(sent.value("summary", ""), "Call back on Thursday");
  EXPECT_EQ(sent.value("body", ""), "Ask @Ali Ben");
  EXPECT_EQ(sent.value("saveContactPhone", false), true);
  EXPECT_EQ(sent.value("dueAt", ""), "2026-03-07T07:00:00.000Z");
  EXPECT_EQ(rig.outboxCount(), 0) << "sent once";
  // The id given when the entry was queued must leave the pending set too, otherwise its row would
  // go on being shown as waiting.
  EXPECT_FALSE(rig.settled(app::pendingRowIdsProvider(std::string("crmActivities"))).contains(queuedId));
}
