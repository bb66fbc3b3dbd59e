/*
 * Loads one customer's delivery notes for one month. The provider passes the client, the
 * organisation and the key to loadHistory, which checks the month, turns it into a date range and
 * sends the request. The answer holds orders and trips as separate lists: historyFromJson indexes
 * the orders by id, joins each trip that was not cancelled to its order and sorts the notes by
 * date, latest first.
 */
#include "data/production/customer_history.h"

#include <glib.h>
#include <http/http_request.h>
#include <json/format_error.h>
#include <json/json_lists.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <state/ref.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_format.h"
#include "data/wire/api_fetch.h"

namespace app {

namespace {

// Does no bounds check of its own; the caller must make sure that `from + count` stays within the
// text.
bool digitsAt(const std::string& text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The text form of a present member, else none.
std::optional<std::string> presentText(const fw::Json& object, std::string_view key) {
  if (!fw::json::member(object, key)) return std::nullopt;
  return fw::json::text(object, key);
}

// `order` may be null when the trip's order is not in the answer; the note is still made, with
// what the trip alone can tell.
HistoryNote noteOf(const fw::Json& trip, const fw::Json* order) {
  static const fw::Json kNoOrder = fw::Json::object();
  const fw::Json& request = order ? *order : kNoOrder;
  const fw::Json tripMix = fw::json::nullableObjectOrEmpty(trip, "mix", "trip ");
  const fw::Json orderMix = fw::json::nullableObjectOrEmpty(request, "mix", "order ");
  const fw::Json site = fw::json::nullableObjectOrEmpty(request, "constructionSite", "order ");
  const fw::Json vehicle = fw::json::nullableObjectOrEmpty(trip, "vehicle", "trip ");
  HistoryNote note;
  note.id = fw::json::text(trip, "id");
  const std::string date = fw::json::text(request, "deliveryDate");
  // Cuts a timestamp down to its day; without a 'T' find gives npos and the whole text is kept.
  note.date = date.substr(0, date.find('T'));
  // A delivered volume of 0 is a real value and is kept; the planned one serves only when there is
  // no delivered number.
  if (const auto delivered = fw::json::optionalNumber(trip, "deliveredVolumeM3"))
    note.volumeM3 = *delivered;
  else
    note.volumeM3 = fw::json::optionalNumber(trip, "plannedVolumeM3").value_or(0);
  // A code member on the trip's mix wins even when its text is empty; the order's code is used
  // only when that member is not found.
  note.mixCode = presentText(tripMix, "code").value_or(fw::json::text(orderMix, "code"));
  note.deliveryNoteNumber = fw::json::optionalNonEmptyString(trip, "deliveryNoteNumber");
  note.siteName = fw::json::optionalNonEmptyString(site, "name");
  note.vehicleName = fw::json::optionalNonEmptyString(vehicle, "name");
  return note;
}

// Everything is taken by value, since the coroutine can outlast the references given to the
// provider's callback.
fw::Task<std::vector<HistoryNote>> loadHistory(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId,
                                               CustomerHistoryKey key, fw::Cancellable cancellable) {
  const std::optional<HistoryMonth> month = HistoryMonth::parse(key.month);
  // Thrown before any request is made; as this is a coroutine, the error reaches the caller when
  // the task is awaited.
  if (!month) throw std::invalid_argument("not a month: " + key.month);
  fw::QueryParameters query;
  if (orgId) query.emplace_back("orgId", *orgId);
  query.emplace_back("customerId", key.customerId);
  query.emplace_back("from", month->firstDay());
  query.emplace_back("to", month->lastDay());
  query.emplace_back("limit", "500");
  auto fetching = wire::fetchJson(std::move(api), fw::HttpRequest::get("/concrete-requests", std::move(query)),
                                  std::move(cancellable));
  const fw::Json answer = co_await fetching;
  co_return historyFromJson(answer);
}

}  // namespace

std::optional<HistoryMonth> HistoryMonth::parse(const std::string& text) {
  // The length test comes first, which makes the fixed positions below valid; with only digits
  // there, stoi cannot throw. A month without its leading zero is refused by its length.
  if (text.size() != 7 || text[4] != '-' || !digitsAt(text, 0, 4) || !digitsAt(text, 5, 2)) return std::nullopt;
  HistoryMonth month{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2))};
  // Keeps the month within 1 to 12, as the GDate calls in lastDay require, and refuses year 0,
  // which GDate does not have.
  if (month.month < 1 || month.month > 12 || month.year < 1) return std::nullopt;
  return month;
}

std::string HistoryMonth::key() const { return std::to_string(year) + "-" + padTwo(month); }

std::string HistoryMonth::firstDay() const { return key() + "-01"; }

std::string HistoryMonth::lastDay() const {
  // The day before the first of the next month, on the UTC calendar.
  GDate* first = g_date_new_dmy(1, static_cast<GDateMonth>(next().month), static_cast<GDateYear>(next().year));
  // Stepping back from the first of the next month leaves leap years to GLib: from 1 March it
  // gives 28 or 29. For December, next() has already moved on to January of the following year.
  g_date_subtract_days(first, 1);
  const int day = g_date_get_day(first);
  // g_date_new_dmy allocates, so the date is freed once its day has been copied out.
  g_date_free(first);
  return key() + "-" + padTwo(day);
}

HistoryMonth HistoryMonth::previous() const {
  return month == 1 ? HistoryMonth{year - 1, 12} : HistoryMonth{year, month - 1};
}

HistoryMonth HistoryMonth::next() const {
  return month == 12 ? HistoryMonth{year + 1, 1} : HistoryMonth{year, month + 1};
}

std::vector<HistoryNote> historyFromJson(const fw::Json& answer) {
  std::map<std::string, fw::Json> orders;
  for (fw::Json& request : fw::json::listOfObjects(answer, "requests")) {
    // The results are discarded; these calls are made for their check of the members' shape, which
    // thus covers orders that no trip refers to.
    fw::json::nullableObjectOrEmpty(request, "mix", "order ");
    fw::json::nullableObjectOrEmpty(request, "constructionSite", "order ");
    const std::string id = fw::json::text(request, "id");
    // The id is read before the order is moved away. Orders without an id are not indexed, so a
    // trip without a "requestId" cannot match one; of orders with the same id the last is kept.
    if (!id.empty()) orders.insert_or_assign(id, std::move(request));
  }
  std::vector<HistoryNote> notes;
  for (const fw::Json& trip : fw::json::listOfObjects(answer, "trips")) {
    // A cancelled trip gives no note, but its mix and vehicle go through the same shape check as
    // the others.
    if (fw::json::text(trip, "status") == "cancelled") {
      fw::json::nullableObjectOrEmpty(trip, "mix", "trip ");
      fw::json::nullableObjectOrEmpty(trip, "vehicle", "trip ");
      continue;
    }
    const auto order = orders.find(fw::json::text(trip, "requestId"));
    // The pointer into the map stays valid because nothing is inserted after the first loop.
    notes.push_back(noteOf(trip, order == orders.end() ? nullptr : &order->second));
  }
  // Year-first dates sort correctly as text. The stable sort keeps the answer's order within a
  // day, and notes without a date come last, as an empty text is the smallest.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const HistoryNote& a, const HistoryNote& b) { return a.date > b.date; });
  return notes;
}

const fw::FutureProviderFamily<std::vector<HistoryNote>, CustomerHistoryKey> customerHistoryProvider(
    [](fw::Ref& ref, const CustomerHistoryKey& key) {
      // Both are read, not watched, so a later change of organisation does not by itself load the
      // history again.
      return loadHistory(ref.read(apiProvider), ref.read(effectiveOrgIdProvider), key, ref.cancellable());
    });

}  // namespace app
