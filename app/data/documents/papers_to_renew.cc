/*
 * Loads an organisation's list of papers to renew and suggests a new expiry for a renewed one. The
 * provider checks the organisation and the permissions first, then readList makes the request and
 * PapersToRenew::fromJson reads the answer. Reading is lenient here: unusable rows are skipped and
 * missing counts are worked out from the rows that stay.
 */
#include "data/documents/papers_to_renew.h"

#include <http/http_exception.h>
#include <http/http_request.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <log/debug_log.h>
#include <state/ref.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "base/api/kavri_api.h"
#include "data/fleet/paper_days.h"
#include "data/orgs/org_providers.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "papers to renew: ";

// A count: a number made whole, a text the whole number it spells (0 when none).
int countOf(const fw::Json& value) {
  if (value.is_number()) {
    // The fraction is cut off toward zero, so 2.9 counts as 2. Infinity and NaN have no whole part
    // and count as 0.
    const double number = value.get<double>();
    return std::isfinite(number) ? static_cast<int>(std::trunc(number)) : 0;
  }
  if (!value.is_string()) return 0;
  const std::string text = value.get<std::string>();
  char* end = nullptr;
  const long spelled = std::strtol(text.c_str(), &end, 10);
  // strtol leaves `end` at the start when it found no digits, which tells "papers" apart from a
  // real "0".
  if (end == text.c_str()) return 0;
  // Only whole texts count: "7" is 7, "7 papers" spells no number.
  while (*end == ' ') ++end;
  return *end == '\0' ? static_cast<int>(spelled) : 0;
}

int statusCount(const std::vector<RenewItem>& items, const std::string& status) {
  int n = 0;
  for (const RenewItem& item : items) n += item.status == status ? 1 : 0;
  return n;
}

// A finished answer without a request, for the provider's early exits, which have to return a task
// too.
fw::Task<std::optional<PapersToRenew>> nothing() { co_return std::nullopt; }

// The parameters are taken by value because the coroutine still needs them after its caller has
// returned.
fw::Task<std::optional<PapersToRenew>> readList(std::shared_ptr<KavriApi> api, std::string orgId,
                                                fw::Cancellable cancellable) {
  fw::HttpRequest request = fw::HttpRequest::get("/papers/to-renew", {{"orgId", orgId}});
  request.cancellable = std::move(cancellable);
  try {
    fw::Task<fw::Json> fetching = wire::fetchJson(std::move(api), std::move(request));
    const fw::Json body = co_await std::move(fetching);
    co_return PapersToRenew::fromJson(body);
  } catch (const fw::HttpException& e) {
    // Only a refusal for lack of rights is turned into "no list"; every other status is thrown on
    // and becomes the provider's error.
    if (e.statusCode() != 403) throw;
    fw::debugLog(kLogPrefix, "refused with 403: shown as nothing to renew");
  }
  co_return std::nullopt;
}

}  // namespace

// With a window of 30 days, a paper that ran out 10 days ago gets its own day plus one year. One
// that ran out 400 days ago would still land in the past, and one with 31 days left is not due
// yet, so both get today plus one year.
CalendarDay suggestedRenewExpiry(const std::optional<std::string>& currentExpiry, int windowDays, CalendarDay today) {
  const auto yearAfter = [](CalendarDay day) {
    const CalendarDay next = day + std::chrono::years(1);
    // Adding years keeps month and day without checking that the day exists. Only 29 February can
    // fail this, and it becomes the last day of that month.
    return next.ok() ? next : CalendarDay(next.year() / next.month() / std::chrono::last);
  };
  const CalendarDay fallback = yearAfter(today);
  const std::optional<CalendarDay> current = paperDay(currentExpiry);
  if (!current) return fallback;
  // Days can be added to and compared on sys_days; a year_month_day only takes whole months and
  // years.
  const std::chrono::sys_days day(*current);
  const std::chrono::sys_days now(today);
  if (day > now + std::chrono::days(windowDays)) return fallback;
  const CalendarDay candidate = yearAfter(*current);
  return std::chrono::sys_days(candidate) > now ? candidate : fallback;
}

RenewItem RenewItem::fromJson(const fw::Json& json) {
  RenewItem item;
  item.entityType = fw::json::text(json, "entityType");
  item.entityId = fw::json::text(json, "entityId");
  item.name = fw::json::text(json, "name");
  item.documentType = fw::json::text(json, "documentType", "other");
  const std::string status = fw::json::text(json, "status");
  // An unknown status is not dropped: the row stays in the list and counts as expiring.
  item.status = status == "expired" || status == "expiring" || status == "missing" ? status : "expiring";
  item.expiresAt = fw::json::optionalNonEmptyString(json, "expiresAt");
  item.documentNumber = fw::json::optionalNonEmptyString(json, "documentNumber");
  item.documentId = fw::json::optionalNonEmptyString(json, "documentId");
  return item;
}

PapersToRenew PapersToRenew::fromJson(const fw::Json& json) {
  const fw::Json body = json.is_object() ? json : fw::Json::object();
  PapersToRenew list;
  if (const fw::Json* items = fw::json::member(body, "items"); items && items->is_array()) {
    for (const fw::Json& element : *items) {
      if (!element.is_object()) continue;
      RenewItem item = RenewItem::fromJson(element);
      // Without a known kind of owner and an id the row could not be matched to a target, so it is
      // left out before the counts are made.
      if ((item.entityType != "vehicle" && item.entityType != "driver") || item.entityId.empty()) continue;
      list.items.push_back(std::move(item));
    }
  }
  // Anything but a number leaves the default of 30 days in place.
  if (const fw::Json* soon = fw::json::member(body, "soonDays"); soon && soon->is_number())
    list.soonDays = static_cast<int>(std::trunc(soon->get<double>()));
  const fw::Json* counts = fw::json::member(body, "counts");
  // `given` may refer to this object, so it needs a name and has to live as long as `given` does.
  const fw::Json none = fw::Json::object();
  const fw::Json& given = counts && counts->is_object() ? *counts : none;
  const fw::Json* expired = fw::json::member(given, "expired");
  const fw::Json* expiring = fw::json::member(given, "expiring");
  // Has to follow the loop above, since the fallback counts the rows kept there. The two counts
  // are independent: with {"expired": "3"} alone, expired is 3 whatever the rows say, and expiring
  // is counted from the rows.
  list.expired = expired ? countOf(*expired) : statusCount(list.items, "expired");
  list.expiring = expiring ? countOf(*expiring) : statusCount(list.items, "expiring");
  return list;
}

std::optional<RenewItem> PapersToRenew::find(const RenewTarget& target) const {
  for (const RenewItem& item : items)
    if (item.entityType == target.entityType && item.entityId == target.entityId &&
        item.documentType == target.documentType)
      return item;
  return std::nullopt;
}

const fw::FutureProviderFamily<std::optional<PapersToRenew>, std::optional<std::string>> papersToRenewProvider(
    [](fw::Ref& ref, const std::optional<std::string>& orgId) {
      if (!orgId || orgId->empty()) return nothing();
      const bool read = ref.watch(hasOrgPermissionProvider("maintenance.read"));
      // "maintenance.manage" is asked for only when "maintenance.read" is missing; either one is
      // enough.
      if (!read && !ref.watch(hasOrgPermissionProvider("maintenance.manage"))) return nothing();
      return readList(ref.watch(apiProvider), *orgId, ref.cancellable());
    },
    fw::Lifespan::autoDispose);

}  // namespace app
