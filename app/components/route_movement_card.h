#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>

#include <exception>
#include <string>

#include "data/tracking/history_params.h"

namespace app {

// A notice that a period was cut short: a light amber box with an information icon and
// the text of its key. Widget names: route-truncated, route-truncated-text.
class RouteTruncatedNotice : public Gtk::Box {
 public:
  static constexpr const char* kKey = "route-truncated";

  // The container must outlive the notice.
  RouteTruncatedNotice(fw::ProviderContainer& container, std::string messageKey);

 private:
  void build();

  std::string messageKey_;
  Gtk::Label text_;
  fw::WidgetRef ref_;
};

// The stops and over-speed events of a vehicle over a period, five of each at most, with
// the truncation notice when the server cut either list. Widget names: route-movement,
// route-movement-loading, route-movement-error, route-stops-title, route-stop-<i>,
// route-stop-<i>-time, route-stop-<i>-duration, route-stops-none, route-events-title,
// route-event-<i>, route-event-<i>-time, route-event-<i>-speed, route-events-none.
class RouteMovementCard : public Gtk::Box {
 public:
  static constexpr const char* kKey = "route-movement";
  static constexpr std::size_t kRows = 5;

  // The container must outlive the card.
  RouteMovementCard(fw::ProviderContainer& container, HistoryParams key);

 private:
  void build();

  fw::ProviderContainer& container_;
  HistoryParams key_;
  std::exception_ptr loggedFailure_;
  fw::WidgetRef ref_;
};

}  // namespace app
