#pragma once

#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One truck trip of a customer's month, as the customer history lists it.
struct HistoryNote {
  std::string id;
  std::string date;  // the order's delivery day "yyyy-MM-dd"; "" when the order is not known
  double volumeM3 = 0;
  std::string mixCode;  // "" when neither the trip nor its order names a mix
  std::optional<std::string> deliveryNoteNumber;
  std::optional<std::string> siteName;
  std::optional<std::string> vehicleName;

  bool operator==(const HistoryNote&) const = default;
};

// Whose history and which month ("yyyy-MM").
struct CustomerHistoryKey {
  std::string customerId;
  std::string month;

  bool operator==(const CustomerHistoryKey&) const = default;
};

// A month "yyyy-MM" and its calendar: the first and last day as "yyyy-MM-dd" (the last
// one by the UTC calendar), and the months before and after (December to January of the
// next year and back). None for a text that is not a month.
struct HistoryMonth {
  int year = 0;
  int month = 0;  // 1 to 12

  static std::optional<HistoryMonth> parse(const std::string& text);
  std::string key() const;
  std::string firstDay() const;
  std::string lastDay() const;
  HistoryMonth previous() const;
  HistoryMonth next() const;
  bool operator==(const HistoryMonth&) const = default;
};

// The notes of a "/concrete-requests" answer: the answer's trips that are not cancelled,
// each with its order taken from the answer's requests (indexed by id, a later one
// replacing an earlier), sorted by date text, latest first (equal dates keep the
// answer's order). A trip's or an order's "mix", an order's "constructionSite" or a
// trip's "vehicle" that is neither an object nor null throws fw::FormatError.
std::vector<HistoryNote> historyFromJson(const fw::Json& answer);

// A customer's trips of one month: GET "/concrete-requests" with "orgId" (when there is an
// effective organisation), "customerId", "from" and "to" (the month's first and last
// day) and "limit" 500, the API client and the organisation read at each request. A month
// that does not read, a failed request or an answer of the wrong shape is the error.
// Disposed when nobody watches a key.
extern const fw::FutureProviderFamily<std::vector<HistoryNote>, CustomerHistoryKey> customerHistoryProvider;

}  // namespace app
