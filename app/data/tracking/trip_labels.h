#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

class KavriApi;

// The purpose of one day of a vehicle's driving: "business", "personal" or whatever else
// the server holds. Every member is the text form of its key, empty when absent.
struct TripLabel {
  std::string id;
  std::string vehicleId;
  std::string day;  // an ISO 8601 date or instant, as sent
  std::string purpose;

  static TripLabel fromJson(const fw::Json& object);

  bool operator==(const TripLabel&) const = default;
};

// The labels of a vehicle over a period; `from` and `to` are ISO 8601 instants in UTC.
struct TripLabelQuery {
  std::string orgId;
  std::string vehicleId;
  std::string from;
  std::string to;

  bool operator==(const TripLabelQuery&) const = default;
};

// The trip labels on the server. Every failure of the HTTP client reaches the caller as
// an ApiFailure; the label id goes into the path as one encoded segment.
class TripLabelRepository {
 public:
  explicit TripLabelRepository(std::shared_ptr<KavriApi> api);

  // GET /trip-labels?orgId=&vehicleId=&from=&to=: the objects of "labels".
  fw::Task<std::vector<TripLabel>> listTripLabels(const TripLabelQuery& query, fw::Cancellable cancellable = {}) const;
  // PUT /trip-labels {"orgId", "vehicleId", "day", "purpose"}: the answer's "label".
  fw::Task<TripLabel> putTripLabel(const std::string& orgId, const std::string& vehicleId, const std::string& day,
                                   const std::string& purpose, fw::Cancellable cancellable = {}) const;
  // DELETE /trip-labels/<id>.
  fw::Task<void> deleteTripLabel(const std::string& labelId, fw::Cancellable cancellable = {}) const;

 private:
  std::shared_ptr<KavriApi> api_;
};

// Over the container's API client (a new client gives a new repository).
extern const fw::Provider<std::shared_ptr<TripLabelRepository>> tripLabelRepositoryProvider;
// The labels of a query. Its key holds the instant of the card that asked, so an entry is
// released once nothing watches it; the card invalidates it after each change it makes.
extern const fw::FutureProviderFamily<std::vector<TripLabel>, TripLabelQuery> tripLabelsProvider;

}  // namespace app

template <>
struct std::hash<app::TripLabelQuery> {
  std::size_t operator()(const app::TripLabelQuery& query) const noexcept;
};
