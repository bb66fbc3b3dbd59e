#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/badge.h>
#include <ui/icon.h>

namespace app {

// The notifications button of an application bar (key "alerts-bell"). Hidden when the
// user may not open "/alerts"; otherwise a bell whose red badge sums, for the effective
// organisation, the unread alerts of the first alerts page, the open entries of the fleet
// alert feed (only with an organisation) and the unread application notifications. A
// source that is loading or failed counts 0. The badge reads "99+" from 100 on, runs left
// to right in every language and sits 12 up and 5 towards the end from its usual corner.
// A press pushes "/alerts" over the current route.
class AlertsBellAction : public Gtk::Button {
 public:
  static constexpr const char* kKey = "alerts-bell";
  static constexpr const char* kBadgeKey = "alerts-bell-badge";
  static constexpr const char* kRoute = "/alerts";

  explicit AlertsBellAction(fw::ProviderContainer& container);

  int count() const { return count_; }
  fw::ui::Badge& badge() { return badge_; }

 protected:
  void on_clicked() override;

 private:
  void build();

  fw::ProviderContainer& container_;
  int count_ = 0;
  Gtk::Overlay overlay_;
  fw::ui::Icon icon_;
  // The badge's text runs left to right always; its slot follows the layout's direction,
  // so that the corner it takes is the end one in both.
  Gtk::Box badgeSlot_;
  fw::ui::Badge badge_;
  fw::WidgetRef ref_;
};

}  // namespace app
