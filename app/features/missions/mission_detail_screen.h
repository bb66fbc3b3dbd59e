#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <string>

#include "components/view_slot.h"
#include "data/missions/mission.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/missions/:id": one mission, loading, failed with a retry, or shown: the
// header card (number, status chip, type, vehicle, driver and the three sites), the
// actions of a manager while the mission is not terminal (Assign first and filled when
// the mission has no next status, no vehicle id or no driver id; else Change status
// filled and Assign outlined below), the schedule card and the status history.
// Widget names: mission-detail, mission-detail-bar, mission-detail-loading (LiveLoading),
// mission-detail-error (LiveError), mission-number, mission-status, mission-row-<key>
// (with -value), mission-assign, mission-change-status, mission-edit, mission-schedule,
// mission-history-<i>, mission-no-history.
class MissionsDetailScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  MissionsDetailScreen(fw::ProviderContainer& container, fw::Router& router, std::string missionId);

  // Whether Assign is the mission's primary action.
  static bool assignIsPrimary(const Mission& mission);

 private:
  void build();
  Gtk::Widget& body(const Mission& mission, const std::string& language);
  Gtk::Widget& headerCard(const Mission& mission, const std::string& language);
  void addActions(Gtk::Box& column, const Mission& mission, const std::string& language);
  Gtk::Widget& scheduleCard(const Mission& mission, const std::string& language);
  Gtk::Widget& historyCard(const Mission& mission, const std::string& language);
  void open(Gtk::Widget& sheet);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string missionId_;
  fw::ui::AppBar& bar_;
  ViewSlot slot_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
