/*
 * Fetches the productivity reports and works out the spans of days they cover. A period and the
 * current day become a pair of date texts, which together with the organisation form the key of a
 * provider family. Each provider checks the organisation first, then sends its query through
 * getReport and parses the JSON once it arrives. The hashes at the end support the use of those
 * structs as keys.
 */
#include "data/reports/rendement_report.h"

#include <http/http_client.h>
#include <state/family_arg.h>
#include <state/ref.h>

#include <cstdio>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "data/wire/api_fetch.h"
#include "data/wire/online_mark.h"

namespace app {

namespace {

// Zero padding gives ten characters for a four-digit year, as in "2026-03-05", which fits the
// buffer with its closing NUL. Such texts also sort in date order.
std::string dayText(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return text;
}

// The pending answer is taken by value, so the coroutine owns it while it waits. A failure is not
// caught here and goes on to whoever awaits the result.
template <class T>
fw::Task<T> parsed(fw::Task<fw::Json> answer) {
  co_return T::fromJson(co_await std::move(answer));
}

// Parses a default JSON value, so the report without an organisation gets the same defaults as an
// answer with no members.
template <class T>
fw::Task<T> nothing() {
  co_return T::fromJson(fw::Json());
}

}  // namespace

// lastMonth leaves the switch for the final return, which also gives every path a value. With no
// default label, a compiler can still warn about an enumerator that has no case.
std::string_view rendementPeriodName(RendementPeriod period) {
  switch (period) {
    case RendementPeriod::today:
      return "today";
    case RendementPeriod::yesterday:
      return "yesterday";
    case RendementPeriod::week:
      return "week";
    case RendementPeriod::month:
      return "month";
    case RendementPeriod::lastMonth:
      break;
  }
  return "lastMonth";
}

std::pair<std::string, std::string> rendementRange(RendementPeriod period, std::chrono::year_month_day today) {
  using namespace std::chrono;
  // Day arithmetic needs a count of days; year_month_day alone offers only months and years.
  // Subtracting here crosses month and year ends correctly.
  const sys_days day{today};
  switch (period) {
    case RendementPeriod::today:
      return {dayText(today), dayText(today)};
    case RendementPeriod::yesterday:
      return {dayText(year_month_day{day - days(1)}), dayText(year_month_day{day - days(1)})};
    case RendementPeriod::week:
      // Today and the six days before it, not a calendar week: on 2026-03-03 this gives 2026-02-25
      // to 2026-03-03.
      return {dayText(year_month_day{day - days(6)}), dayText(today)};
    case RendementPeriod::month:
      return {dayText(today.year() / today.month() / 1), dayText(today)};
    case RendementPeriod::lastMonth:
      break;
  }
  // Day 0 of this month is the last day of the month before.
  const sys_days lastOfBefore = sys_days{today.year() / today.month() / 1} - days(1);
  const year_month_day last{lastOfBefore};
  // On 2026-03-15 the last day is 2026-02-28 and the range starts on 2026-02-01. The year comes
  // from that last day too, so January gives December of the year before.
  return {dayText(last.year() / last.month() / 1), dayText(last)};
}

const fw::Provider<std::chrono::milliseconds> reportReceiveTimeoutProvider(
    [](fw::Ref&) { return std::chrono::milliseconds(std::chrono::seconds(120)); });

// Not a coroutine itself: each use of ref in this body happens during the call, before the task is
// returned.
fw::Task<fw::Json> getReport(fw::Ref& ref, std::string path, fw::QueryParameters query) {
  fw::HttpRequest request = fw::HttpRequest::get(std::move(path), std::move(query));
  request.receiveTimeout = ref.read(reportReceiveTimeoutProvider);
  return wire::markingOnline(wire::OnlineMark(ref),
                             wire::fetchJson(ref.watch(apiProvider), std::move(request), ref.cancellable()));
}

const fw::FutureProviderFamily<RendementReport, RendementParams> rendementReportProvider(
    [](fw::Ref& ref, const RendementParams& params) {
      // This test has to come before the query is built, which dereferences the optional
      // organisation.
      if (!params.orgId || params.orgId->empty()) return nothing<RendementReport>();
      return parsed<RendementReport>(getReport(
          ref, "/reports/rendement", {{"orgId", *params.orgId}, {"from", params.from}, {"to", params.to}}));
    },
    fw::Lifespan::keepAlive);

// The driver is part of the key, so two drivers over the same span are separate entries.
const fw::FutureProviderFamily<RendementDetail, RendementDriverParams> rendementDriverProvider(
    [](fw::Ref& ref, const RendementDriverParams& key) {
      const RendementParams& params = key.params;
      if (!params.orgId || params.orgId->empty()) return nothing<RendementDetail>();
      return parsed<RendementDetail>(getReport(ref, "/reports/rendement/driver",
                                               {{"orgId", *params.orgId},
                                                {"from", params.from},
                                                {"to", params.to},
                                                {"driverId", key.driverId}}));
    },
    fw::Lifespan::keepAlive);

}  // namespace app

// Covers the members that the defaulted equality compares. Equal keys must give equal hashes, so a
// member left out of the equality must not be added here.
std::size_t std::hash<app::RendementParams>::operator()(const app::RendementParams& params) const {
  return fw::hashValues(params.orgId, params.from, params.to);
}

std::size_t std::hash<app::RendementDriverParams>::operator()(const app::RendementDriverParams& key) const {
  return fw::hashValues(key.params, key.driverId);
}
