/*
 * Answers the production statistics from single concrete loads. A generated history is built once,
 * when the route is registered, and each request adds the loads delivered today, read from the
 * current trips. The combined list is filtered by dates and ids, summed into one map per grouping,
 * then turned into series, rankings, totals and map pins. Days are handled as YYYY-MM-DD text,
 * whose alphabetical order is the calendar order; the filtering and the order of the series rest
 * on this.
 */
#include "demo_stats.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "demo_common.h"
#include "demo_concrete.h"
#include "demo_fleet.h"

namespace demo {

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

constexpr int kDays = 183;
// Loads strictly above this are counted apart and kept out of the sums. Generated loads carry at
// most 8, apart from the odd one of 19.
constexpr double kSuspiciousM3 = 15;

struct Load {
  std::string day;    // "YYYY-MM-DD"
  std::string week;   // the Monday of its week
  std::string month;  // "YYYY-MM-01"
  int weekday = 1;    // ISO, 1 is Monday
  std::string customerId, siteId, mixId, vehicleId, driverId;
  double m3 = 0;
};

std::string dayText(const std::tm& when) {
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &when);
  return text;
}

// The calendar day `daysAgo` days before the organisation's today, at noon (away from any
// clock change).
std::tm dayBefore(int daysAgo) {
  std::tm day{};
  std::sscanf(localToday().c_str(), "%d-%d-%d", &day.tm_year, &day.tm_mon, &day.tm_mday);
  day.tm_year -= 1900;
  day.tm_mon -= 1;
  day.tm_hour = 12;
  day.tm_isdst = -1;
  // The day may drop to zero or below; mktime then carries it into the earlier month, so 3 March
  // 2026 minus 5 days becomes 26 February. It also fills tm_wday, which the callers read.
  day.tm_mday -= daysAgo;
  std::mktime(&day);
  return day;
}

// A customer's site and the window in which it took concrete, both ends included. Ages count
// backwards, so fromDaysAgo is the larger number.
struct Pair {
  const char* customerId;
  const char* siteId;
  int fromDaysAgo;  // the first day the site took concrete
  int toDaysAgo;    // the last
};

const Pair kPairs[] = {{"cust-batimex", "site-bez", kDays, 0},
                       {"cust-hamdi", "site-cheraga", 120, 0},
                       {"cust-cosider", "site-birtouta", 75, 0},
                       {"cust-hamdi", "site-husseindey", 40, 0},
                       {"cust-batimex", "site-zeralda", kDays, 65}};

// Half a year of loads, fewer at the weekend, in a fixed pseudo-random order.
std::vector<Load> seededLoads() {
  std::vector<Load> loads;
  unsigned state = 20270101;
  // A linear congruential generator on wrapping unsigned arithmetic; the upper bits are taken
  // because the low ones repeat quickly. The seed is fixed, so one more or one fewer call to next
  // shifts all the draws after it.
  auto next = [&state](unsigned range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  };
  const char* trucks[] = {"1", "8", "15", "22", "29"};
  const double volumes[] = {6, 7, 7.5, 8, 8};
  // Stops at yesterday: today's loads come from deliveredToday and would otherwise count twice.
  for (int ago = kDays; ago >= 1; --ago) {
    std::tm day = dayBefore(ago);
    const int weekday = day.tm_wday == 0 ? 7 : day.tm_wday;
    // Thursday 5 March 2026 goes back 3 days to the 2nd. Sunday the 1st goes to day -5, which
    // mktime turns into 23 February.
    std::tm monday = day;
    monday.tm_mday -= weekday - 1;
    std::mktime(&monday);
    // The weekend (Friday and Saturday) sees a few loads.
    const int weekend = weekday == 5 || weekday == 6 ? static_cast<int>(next(4)) : -1;
    // -1 marks a working day, so a weekend draw of 0 really means no load. Working days try 6 to
    // 14.
    const int count = weekend >= 0 ? weekend : 6 + static_cast<int>(next(9));
    for (int n = 0; n < count; ++n) {
      const Pair& pair = kPairs[next(5)];
      // A draw outside the site's window is dropped, not repeated, so older days get fewer loads:
      // 150 days ago only two of the five pairs pass.
      if (ago > pair.fromDaysAgo || ago < pair.toDaysAgo) continue;
      Load load;
      load.day = dayText(day);
      load.week = dayText(monday);
      load.month = load.day.substr(0, 8) + "01";
      load.weekday = weekday;
      load.customerId = pair.customerId;
      load.siteId = pair.siteId;
      // mix-c20 appears only in loads older than 90 days, about one in four there; about a third
      // of the others are mix-c30.
      load.mixId = ago > 90 && next(4) == 0 ? "mix-c20" : next(3) == 0 ? "mix-c30" : "mix-c25";
      // One draw serves truck and driver, so in the history v8 goes with d8.
      const char* truck = trucks[next(5)];
      load.vehicleId = std::string("v") + truck;
      load.driverId = std::string("d") + truck;
      load.m3 = next(83) == 0 ? 19 : volumes[next(5)];
      loads.push_back(std::move(load));
    }
  }
  return loads;
}

// The loads of today's orders delivered so far: the same trips that the plan and the
// board count, on the day of their order.
std::vector<Load> deliveredToday() {
  std::vector<Load> loads;
  const std::string today = localToday();
  for (const Json& trip : concreteTripRows()) {
    if (trip.value("status", "") != "delivered") continue;
    const Json* order = findById(concreteOrderRows(), trip.value("requestId", ""));
    // Compares the first ten characters, so a date followed by a time still matches. A trip whose
    // order is not found is left out.
    if (!order || order->value("deliveryDate", "").compare(0, 10, today) != 0) continue;
    const std::tm day = dayBefore(0);
    const int weekday = day.tm_wday == 0 ? 7 : day.tm_wday;
    std::tm monday = day;
    monday.tm_mday -= weekday - 1;
    std::mktime(&monday);
    Load load;
    load.day = today;
    load.week = dayText(monday);
    load.month = today.substr(0, 8) + "01";
    load.weekday = weekday;
    load.customerId = order->value("customerId", "");
    load.siteId = order->value("constructionSiteId", "");
    load.mixId = trip.value("mixId", order->value("mixId", ""));
    load.vehicleId = trip.value("vehicleId", "");
    load.driverId = trip.value("driverId", "");
    // On a null value() would throw, hence the find and the number check. Without a delivered
    // volume the planned one counts.
    const auto delivered = trip.find("deliveredVolumeM3");
    load.m3 = delivered != trip.end() && delivered->is_number() ? delivered->get<double>()
                                                                : trip.value("plannedVolumeM3", 0.0);
    loads.push_back(std::move(load));
  }
  return loads;
}

struct Sum {
  double m3 = 0;
  long loads = 0;
};

double tenth(double m3) { return std::round(m3 * 10) / 10; }

// "day" up to a month, "week" up to four months, else "month".
std::string unitOf(const std::string& from, const std::string& to) {
  std::tm a{}, b{};
  std::sscanf(from.c_str(), "%d-%d-%d", &a.tm_year, &a.tm_mon, &a.tm_mday);
  std::sscanf(to.c_str(), "%d-%d-%d", &b.tm_year, &b.tm_mon, &b.tm_mday);
  for (std::tm* t : {&a, &b}) {
    t->tm_year -= 1900;
    t->tm_mon -= 1;
    t->tm_hour = 12;
  }
  // The difference, not the number of days included: 1 January to 1 May 2026 is 120 and still
  // week; one day more is month.
  const double days = std::difftime(std::mktime(&b), std::mktime(&a)) / 86400;
  return days <= 31 ? "day" : days <= 120 ? "week" : "month";
}

const std::string& keyOf(const Load& load, const std::string& unit) {
  return unit == "day" ? load.day : unit == "week" ? load.week : load.month;
}

// A ranking, largest volume first, each row labelled from `rows` (its `labelKey` and `detailKey`).
Json ranking(const std::map<std::string, Sum>& sums, const Json& rows, const char* labelKey, const char* detailKey) {
  // The map comes ordered by id, and the stable sort keeps that order between equal volumes.
  std::vector<std::pair<std::string, Sum>> sorted(sums.begin(), sums.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second.m3 > b.second.m3; });
  Json list = Json::array();
  for (const auto& [id, sum] : sorted) {
    // The id serves as label until a row with that id offers one, so an unknown truck still shows.
    Json item = {{"id", id}, {"label", id}, {"m3", tenth(sum.m3)}, {"loads", sum.loads}};
    for (const Json& row : rows)
      if (row.value("id", "") == id) {
        if (row.contains(labelKey)) item["label"] = row[labelKey];
        if (detailKey && row.contains(detailKey)) item["detail"] = row[detailKey];
      }
    list.push_back(std::move(item));
  }
  return list;
}

// A filter that is absent or empty lets all loads through; those given must all match.
bool kept(const Load& load, const RecordedRequest& request) {
  const std::pair<const char*, const std::string*> filters[] = {{"customerId", &load.customerId},
                                                                {"siteId", &load.siteId},
                                                                {"mixId", &load.mixId},
                                                                {"vehicleId", &load.vehicleId},
                                                                {"driverId", &load.driverId}};
  for (const auto& [name, value] : filters) {
    const auto wanted = request.queryValue(name);
    if (wanted && !wanted->empty() && *wanted != *value) return false;
  }
  return true;
}

Json stats(const std::vector<Load>& loads, const RecordedRequest& request) {
  // Without dates the span is the last 30 days, today included, which gives the unit day.
  const std::string from = request.queryValue("from").value_or(dayText(dayBefore(29)));
  const std::string to = request.queryValue("to").value_or(dayText(dayBefore(0)));
  const std::string unit = unitOf(from, to);
  std::map<std::string, Sum> series, byMix, byCustomer, bySite, byTruck, byDriver, byWeekday;
  std::map<std::string, double> orders;  // (day, site) -> delivered m³
  std::set<std::string> customers;
  Sum total;
  long suspicious = 0;
  for (const Load& load : loads) {
    if (load.day < from || load.day > to || !kept(load, request)) continue;
    // Tested after the filters, so the count of suspicious loads covers only the asked selection.
    if (load.m3 > kSuspiciousM3) {
      ++suspicious;
      continue;
    }
    // One pass feeds the seven groupings. A load with an empty id misses that grouping alone and
    // still counts in the total, so a ranking can sum to less than deliveredM3.
    for (auto [sums, key] :
         {std::pair{&series, keyOf(load, unit)}, std::pair{&byMix, load.mixId}, std::pair{&byCustomer, load.customerId},
          std::pair{&bySite, load.siteId}, std::pair{&byTruck, load.vehicleId}, std::pair{&byDriver, load.driverId},
          std::pair{&byWeekday, std::to_string(load.weekday)}}) {
      if (key.empty()) continue;  // a load without a site, truck or driver
      (*sums)[key].m3 += load.m3;
      ++(*sums)[key].loads;
    }
    total.m3 += load.m3;
    ++total.loads;
    // A load carries no order number, so the loads of one day for one site count as one order.
    orders[load.day + " " + load.siteId] += load.m3;
    customers.insert(load.customerId);
  }
  // A fourth of the orders asked for one more load than came.
  double requested = 0;
  std::size_t n = 0;
  // Orders 0, 4, 8 and so on in key order ask for 8 m³ more. Five orders of 40 m³ make 200
  // delivered and 216 requested, a fulfilment of 92.6 %.
  for (const auto& [order, m3] : orders) requested += m3 + (n++ % 4 == 0 ? 8 : 0);

  Json seriesList = Json::array();
  // Only keys with loads appear: a day without one is absent, not zero.
  for (const auto& [key, sum] : series)
    seriesList.push_back({{"id", key}, {"label", key}, {"m3", tenth(sum.m3)}, {"loads", sum.loads}});
  Json weekdays = Json::array();
  for (const auto& [day, sum] : byWeekday)
    weekdays.push_back({{"id", day}, {"m3", tenth(sum.m3)}, {"loads", sum.loads}});

  const Json sites = constructionSiteRows();
  Json pins = Json::array();
  long withoutPin = 0;
  for (const auto& [id, sum] : bySite) {
    bool pinned = false;
    for (const Json& site : sites)
      if (site.value("id", "") == id && site.contains("latitude") && site.contains("longitude")) {
        pins.push_back({{"id", id},
                        {"label", site.value("name", id)},
                        {"m3", tenth(sum.m3)},
                        {"loads", sum.loads},
                        {"latitude", site["latitude"]},
                        {"longitude", site["longitude"]}});
        pinned = true;
      }
    // A site that lacks a coordinate, or has no row, is counted here instead of getting a pin.
    if (!pinned) ++withoutPin;
  }
  // With no load selected the average is 0.0 but the fulfilment is null, since nothing was
  // requested.
  Json totals = {{"deliveredM3", tenth(total.m3)},
                 {"loads", total.loads},
                 {"avgLoadM3", total.loads ? tenth(total.m3 / static_cast<double>(total.loads)) : 0.0},
                 {"orders", orders.size()},
                 {"customers", customers.size()},
                 {"fulfilmentPct", requested > 0 ? Json(tenth(100 * total.m3 / requested)) : Json(nullptr)},
                 {"excludedSuspiciousLoads", suspicious},
                 {"sites", bySite.size()},
                 {"requestedM3", tenth(requested)}};
  return {{"groupBy", unit},
          {"totals", totals},
          {"series", seriesList},
          {"byMix", ranking(byMix, concreteScopeRows("concreteMixes"), "code", "name")},
          {"byCustomer", ranking(byCustomer, concreteScopeRows("customers"), "name", nullptr)},
          {"bySite", ranking(bySite, sites, "name", "address")},
          {"byTruck", ranking(byTruck, demo::vehicles(), "name", "plate")},
          {"byDriver", ranking(byDriver, demo::drivers(), "name", "phone")},
          {"byWeekday", weekdays},
          {"map", {{"sites", pins}, {"sitesWithoutPin", withoutPin}}}};
}

}  // namespace

void addStats(testsupport::LoopbackServer& server, const std::string& api) {
  // Its days are counted back from the registration, not from each request.
  auto history = std::make_shared<const std::vector<Load>>(seededLoads());
  server.on("GET", api + "/production/stats", [history](const RecordedRequest& request) {
    // Copied because today's loads are appended; the shared history stays unchanged for the next
    // request.
    std::vector<Load> loads = *history;
    for (Load& load : deliveredToday()) loads.push_back(std::move(load));
    return LoopbackReply::json(200, stats(loads, request).dump());
  });
}

}  // namespace demo
