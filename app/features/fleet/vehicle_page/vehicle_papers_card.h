#pragma once

#include <async/task.h>
#include <state/widget_ref.h>
#include <ui/card.h>

#include <optional>
#include <string>

#include "data/fleet/vehicle_papers.h"

namespace app {

// The vehicle's regulatory papers with their state: nothing at all for a member who may
// not read papers; a retry after a failed load; otherwise one row a paper, in the order
// received. A member who manages maintenance adds a missing paper, renews an expired or
// expiring one and replaces any other; a paper on file opens when its row is pressed.
// With the right to import, "Import papers with AI" starts the assisted import.
// Widget names: vehicle-papers-card, vehicle-papers-import, vehicle-papers-retry,
// vehicle-paper-<type> (the row, pressed to open), vehicle-paper-chip-<type>,
// vehicle-paper-line-<type>, vehicle-paper-action-<type>.
class VehiclePapersCard : public fw::ui::Card {
 public:
  static constexpr const char* kKey = "vehicle-papers-card";

  // The container must outlive the card.
  VehiclePapersCard(fw::ProviderContainer& container, std::string vehicleId);

 private:
  enum class Action { add, renew };
  void build();
  static fw::Task<void> act(VehiclePapersCard* card, Action action, VehiclePaper paper);
  static fw::Task<void> open(VehiclePapersCard* card, std::string documentId, bool mayManage);

  fw::ProviderContainer& container_;
  std::string vehicleId_;
  std::optional<std::string> orgId_;
  fw::WidgetRef ref_;
};

}  // namespace app
