#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/card.h>

#include <functional>
#include <string>
#include <vector>

#include "data/concrete/domain/concrete_plan.h"

namespace app {

// One entry of a trip's action menu: the value handed to the action callback, its text,
// and whether it is drawn as a danger.
struct DeliveryMenuEntry {
  std::string value;
  std::string text;
  bool danger = false;

  bool operator==(const DeliveryMenuEntry&) const = default;
};

// The card of one truck trip on the order screen: the status chip, "#n", the pending
// badge of its row and a warning when it is over capacity or allocation, then the truck,
// the driver with the volumes, the departure, the mix, the reason of a cancellation after
// delivery, the notes and, with a live-position callback and a vehicle, "Live GPS". Its
// menu offers exactly what the signed-in user may do with the trip, and reports the
// chosen value ("status:<target>", "confirm", "outcome", "edit", "cancel", "correct",
// "cancelDelivered", "route", "gps", "journal", "media", "note").
// Widget names: delivery-card-<trip id>, and inside it delivery-status, delivery-number,
// delivery-over, delivery-menu (its entries delivery-menu-<value>), delivery-vehicle,
// delivery-driver, delivery-time, delivery-mix, delivery-cancel-reason, delivery-notes,
// delivery-live-gps.
class DeliveryCard : public fw::ui::Card {
 public:
  using Action = std::function<void(const std::string& value)>;

  // The container must outlive the card.
  DeliveryCard(fw::ProviderContainer& container, ConcreteTrip trip, Action onAction,
               std::function<void()> onLiveGps = {});

  static std::string keyFor(const std::string& tripId) { return "delivery-card-" + tripId; }

  // The menu as it is offered now, in order.
  const std::vector<DeliveryMenuEntry>& menuEntries() const { return entries_; }

 private:
  void build();
  std::vector<DeliveryMenuEntry> menuFor(const std::string& language);
  Gtk::Widget& menuButton();

  ConcreteTrip trip_;
  Action onAction_;
  std::function<void()> onLiveGps_;
  std::vector<DeliveryMenuEntry> entries_;
  fw::ProviderContainer& container_;
  fw::WidgetRef ref_;
};

}  // namespace app
