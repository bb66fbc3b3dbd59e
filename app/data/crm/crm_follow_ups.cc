/*
 * Orders open follow-ups, finds those overtaken by later contact and groups activities into inbox
 * threads. The functions work on the lists they are given and keep no state between calls. Due
 * days are reduced to UTC day texts through crmInstantUs(), whereas the order of activities rests
 * on their "occurredAt" texts, so those need one common format to sort by time.
 */
#include "data/crm/crm_follow_ups.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>

#include "base/time/iso_instant.h"
#include "base/time/org_time.h"
#include "data/crm/crm_instant.h"

namespace app {

std::string crmDueDayKey(const std::optional<std::string>& dueAt) {
  if (!dueAt || dueAt->empty()) return std::string();
  const std::optional<std::int64_t> us = crmInstantUs(*dueAt);
  if (!us) return *dueAt;
  const std::chrono::system_clock::time_point instant{std::chrono::microseconds(*us)};
  // The first ten characters are the date: "2024-03-10T23:30:00-02:00" is 01:30 UTC the next day
  // and gives "2024-03-11".
  return isoInstant(instant).substr(0, 10);
}

std::string crmDueDay(const std::optional<std::string>& dueAt, std::string_view zone, std::string_view language) {
  if (!dueAt || !crmInstantUs(*dueAt)) return std::string();
  return formatOrg(*dueAt, zone, language);
}

std::vector<CrmActivity> crmSortedFollowUps(std::vector<CrmActivity> followUps) {
  // The sort keys are worked out once per activity rather than in each comparison. The pointers
  // refer into `followUps`, which must stay unchanged until the sorted copy is made.
  struct Keyed {
    std::string day;
    bool urgent;
    std::string due;
    const CrmActivity* activity;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(followUps.size());
  for (const CrmActivity& a : followUps) keyed.push_back({crmDueDayKey(a.dueAt), a.isUrgent(), a.dueAt.value_or(""), &a});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    // A follow-up without a due time has an empty day, which sorts before every dated one.
    if (a.day != b.day) return a.day < b.day;
    if (a.urgent != b.urgent) return a.urgent;
    if (a.due != b.due) return a.due < b.due;
    return a.activity->occurredAt > b.activity->occurredAt;
  });
  std::vector<CrmActivity> sorted;
  sorted.reserve(keyed.size());
  for (const Keyed& k : keyed) sorted.push_back(*k.activity);
  return sorted;
}

std::set<std::string> crmSupersededFollowUpIds(const std::vector<CrmActivity>& activities) {
  std::map<std::string, std::string> latest;
  for (const CrmActivity& a : activities) {
    if (a.customerId.empty()) continue;
    auto [at, fresh] = latest.try_emplace(a.customerId, a.occurredAt);
    if (!fresh && a.occurredAt > at->second) at->second = a.occurredAt;
  }
  std::set<std::string> ids;
  for (const CrmActivity& a : activities) {
    if (!a.isOpenFollowUp() || a.customerId.empty()) continue;
    // The comparison is strict, so an activity does not cover itself, nor another logged at the
    // same time. The lookup finds an entry for each client, because the first pass added them all.
    if (a.occurredAt < latest[a.customerId]) ids.insert(a.id);
  }
  return ids;
}

std::vector<CrmThread> crmThreads(const std::vector<CrmActivity>& activities) {
  std::vector<CrmThread> threads;
  std::map<std::string, std::size_t> index;
  for (const CrmActivity& a : activities) {
    // The prefixes keep a client and a lead with equal ids in separate threads.
    std::string key = !a.customerId.empty()           ? "c:" + a.customerId
                      : a.leadId && !a.leadId->empty() ? "l:" + *a.leadId
                                                       : "x:" + a.id;
    // The size before the push is the new thread's position. Positions stay valid when the vector
    // grows, which pointers to its elements would not.
    auto [at, fresh] = index.try_emplace(key, threads.size());
    if (fresh) threads.push_back(CrmThread{std::move(key), a, {}, {}});
    threads[at->second].entries.push_back(a);
  }
  for (CrmThread& thread : threads) {
    std::stable_sort(thread.entries.begin(), thread.entries.end(),
                     [](const CrmActivity& a, const CrmActivity& b) { return a.occurredAt > b.occurredAt; });
    // Replaces the provisional activity set when the thread was created. It must precede the final
    // sort, which compares these values; front() exists because each new thread receives its entry
    // at once.
    thread.latest = thread.entries.front();
    for (const CrmActivity& entry : thread.entries)
      if (std::find(thread.kinds.begin(), thread.kinds.end(), entry.kind) == thread.kinds.end())
        thread.kinds.push_back(entry.kind);
  }
  std::stable_sort(threads.begin(), threads.end(), [](const CrmThread& a, const CrmThread& b) {
    return a.latest.occurredAt > b.latest.occurredAt;
  });
  return threads;
}

}  // namespace app
