#pragma once

#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/crm/crm_activity.h"

// The two views over logged activities: the open follow-ups in the order they are owed,
// and the inbox threads. Times compare as ISO 8601 texts, character by character.
namespace app {

// The UTC day ("yyyy-MM-dd") of a due time: the empty text when there is none, the text
// itself when it does not parse.
std::string crmDueDayKey(const std::optional<std::string>& dueAt);

// A due time as the organisation's date and time ("yyyy-MM-dd HH:mm"); the empty text
// when it is none or does not parse.
std::string crmDueDay(const std::optional<std::string>& dueAt, std::string_view zone, std::string_view language);

// The follow-ups by UTC due day, urgent first within a day, then by due text, then the
// newest promise first.
std::vector<CrmActivity> crmSortedFollowUps(std::vector<CrmActivity> followUps);

// The ids of the open follow-ups on a client that a later activity of the same client
// among `activities` has covered. A follow-up on a lead, or on nobody, never is.
std::set<std::string> crmSupersededFollowUpIds(const std::vector<CrmActivity>& activities);

// One inbox row: the activities of one client, else of one lead, else one activity alone.
struct CrmThread {
  std::string key;  // "c:" + client id, "l:" + lead id or "x:" + activity id
  CrmActivity latest;
  std::vector<CrmActivity> entries;  // newest first, never empty
  std::vector<std::string> kinds;    // distinct, in the order of the entries

  bool onClient() const { return !latest.customerId.empty(); }
  bool onLead() const { return latest.customerId.empty() && latest.leadId && !latest.leadId->empty(); }

  bool operator==(const CrmThread&) const = default;
};

// The threads of `activities`, newest latest activity first.
std::vector<CrmThread> crmThreads(const std::vector<CrmActivity>& activities);

}  // namespace app
