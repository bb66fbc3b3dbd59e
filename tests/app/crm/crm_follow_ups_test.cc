// The two views over logged activities: the order in which follow-ups are owed, the
// promises a later conversation covered, and the inbox threads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/crm/crm_follow_ups.h"

namespace {

using nlohmann::json;

// Reads the row as the server's would be, so a key left out of a test row is absent from the
// activity as well.
app::CrmActivity activity(json row) { return app::CrmActivity::fromJson(row); }

// Each id is followed by a space, the last one too, which is why the expected orders end in one.
std::string ids(const std::vector<app::CrmActivity>& list) {
  std::string out;
  for (const auto& a : list) out += a.id + " ";
  return out;
}

}  // namespace

// The keys apply in turn: the UTC day, then urgency within that day, then the due time, then the
// newest promise. Urgency therefore does not lift a follow-up over one owed on an earlier day.
TEST(CrmFollowUps, OrderByUtcDayUrgencyDueAndNewestPromise) {
  struct Case {
    const char* name;
    std::vector<json> rows;
    const char* order;
  };
  // In the first case c is due on the 3rd and leads, then b at 17:00 passes a at 08:00 by being
  // urgent. In the second, 00:30+01:00 is 23:30Z on the 3rd, ahead of an urgent one on the 4th. In
  // the last, a missing due date has an empty key and sorts first, while "soon" follows the dates
  // because letters come after digits.
  const Case cases[] = {
      {"one UTC day: the urgent one first though due later",
       {{{"id", "a"}, {"dueAt", "2026-03-04T08:00:00Z"}},
        {{"id", "b"}, {"dueAt", "2026-03-04T17:00:00Z"}, {"priority", "urgent"}},
        {{"id", "c"}, {"dueAt", "2026-03-03T20:00:00Z"}}},
       "c b a "},
      {"00:30 in a zone ahead of UTC is the previous UTC day",
       {{{"id", "late"}, {"dueAt", "2026-03-04T00:10:00Z"}, {"priority", "urgent"}},
        {{"id", "early"}, {"dueAt", "2026-03-04T00:30:00+01:00"}}},
       "early late "},
      {"equal due texts: the newest promise first",
       {{{"id", "old"}, {"dueAt", "2026-03-04T08:00:00Z"}, {"occurredAt", "2026-03-01T08:00:00Z"}},
        {{"id", "new"}, {"dueAt", "2026-03-04T08:00:00Z"}, {"occurredAt", "2026-03-02T08:00:00Z"}}},
       "new old "},
      {"a due text that does not parse sorts as itself",
       {{{"id", "soon"}, {"dueAt", "soon"}}, {{"id", "d"}, {"dueAt", "2026-03-04T08:00:00Z"}}, {{"id", "none"}}},
       "none d soon "},
  };
  for (const Case& c : cases) {
    std::vector<app::CrmActivity> list;
    for (const json& row : c.rows) list.push_back(activity(row));
    EXPECT_EQ(ids(app::crmSortedFollowUps(list)), c.order) << c.name;
  }
  EXPECT_EQ(app::crmDueDayKey(std::string("2026-03-04T00:30:00+01:00")), "2026-03-03");
  EXPECT_EQ(app::crmDueDayKey(std::nullopt), "");
  // Display uses the zone asked for, so 07:00Z reads 08:00, although ordering stays on the UTC
  // day. A text that cannot be parsed keeps its place in the order but shows as nothing.
  EXPECT_EQ(app::crmDueDay(std::string("2026-03-04T07:00:00Z"), "Africa/Algiers", "en"), "2026-03-04 08:00");
  EXPECT_EQ(app::crmDueDay(std::string("soon"), "Africa/Algiers", "en"), "");
}

// What covers a promise is when the other entry occurred, not when the promise was due: c-promise
// is covered by the call at 11:00. The later call must be strictly later, so the two entries of D
// at 10:00 cover nothing. A lead's promise stays owed even with a call three hours after it.
TEST(CrmFollowUps, ALaterActivityOfTheSameClientCoversAPromise) {
  const std::vector<app::CrmActivity> all = {
      // client C: promised at 09:00, called again at 11:00
      activity({{"id", "c-call"}, {"customerId", "C"}, {"occurredAt", "2026-03-04T11:00:00Z"}}),
      activity({{"id", "c-promise"}, {"customerId", "C"}, {"occurredAt", "2026-03-04T09:00:00Z"},
                {"dueAt", "2026-03-01T08:00:00Z"}}),
      // a lead's promise with later entries on the lead
      activity({{"id", "l-promise"}, {"leadId", "L"}, {"occurredAt", "2026-03-04T09:00:00Z"},
                {"dueAt", "2026-03-05T08:00:00Z"}}),
      activity({{"id", "l-call"}, {"leadId", "L"}, {"occurredAt", "2026-03-04T12:00:00Z"}}),
      // client D: two entries at the same time
      activity({{"id", "d-promise"}, {"customerId", "D"}, {"occurredAt", "2026-03-04T10:00:00Z"},
                {"dueAt", "2026-03-05T08:00:00Z"}}),
      activity({{"id", "d-call"}, {"customerId", "D"}, {"occurredAt", "2026-03-04T10:00:00Z"}}),
      // client E: a done promise is no longer owed, so not covered either
      activity({{"id", "e-done"}, {"customerId", "E"}, {"occurredAt", "2026-03-04T08:00:00Z"},
                {"dueAt", "2026-03-05T08:00:00Z"}, {"doneAt", "2026-03-04T09:00:00Z"}}),
      activity({{"id", "e-call"}, {"customerId", "E"}, {"occurredAt", "2026-03-04T09:00:00Z"}}),
  };
  EXPECT_EQ(app::crmSupersededFollowUpIds(all), (std::set<std::string>{"c-promise"}));
}

// The client decides the thread first, then the lead, and an activity with neither stands alone
// under its own id. E names both and goes to c:7, which leaves l:3 with C alone.
TEST(CrmThreads, OneThreadPerClientThenLeadThenAlone) {
  const std::vector<app::CrmActivity> all = {
      activity({{"id", "A"}, {"customerId", "7"}, {"occurredAt", "2026-03-04T10:00:00Z"}, {"kind", "call"}}),
      activity({{"id", "B"}, {"customerId", "7"}, {"occurredAt", "2026-03-04T12:00:00Z"}, {"kind", "whatsapp"}}),
      activity({{"id", "C"}, {"leadId", "3"}, {"occurredAt", "2026-03-04T11:00:00Z"}, {"kind", "visit"}}),
      activity({{"id", "D"}, {"occurredAt", "2026-03-04T09:00:00Z"}, {"kind", "note"}}),
      activity({{"id", "E"}, {"customerId", "7"}, {"leadId", "3"}, {"occurredAt", "2026-03-04T08:00:00Z"},
                {"kind", "call"}}),
  };
  // Threads come by their latest entry, newest first: B at 12:00, C at 11:00, D at 09:00. Entries
  // inside a thread run the same way.
  const std::vector<app::CrmThread> threads = app::crmThreads(all);
  ASSERT_EQ(threads.size(), 3u);
  EXPECT_EQ(threads[0].key, "c:7");
  EXPECT_EQ(threads[0].latest.id, "B");
  EXPECT_EQ(ids(threads[0].entries), "B A E ") << "an activity on a client and a lead joins the client";
  // Kinds follow the entries and each is named once: whatsapp, call, call becomes whatsapp, call.
  EXPECT_EQ(threads[0].kinds, (std::vector<std::string>{"whatsapp", "call"}));
  EXPECT_TRUE(threads[0].onClient());
  EXPECT_EQ(threads[1].key, "l:3");
  EXPECT_EQ(threads[1].entries.size(), 1u);
  EXPECT_TRUE(threads[1].onLead());
  EXPECT_EQ(threads[2].key, "x:D");
  EXPECT_FALSE(threads[2].onClient() || threads[2].onLead());
  EXPECT_TRUE(app::crmThreads({}).empty());
}
