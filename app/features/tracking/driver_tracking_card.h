#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/switch_row.h>

namespace fw {
class ProviderContainer;
}

namespace app {

// The card through which a driver switches the sharing of his own position on and off
// and sees what the tracker does. Nothing at all for a member who may not report his
// position. Widget names: driver-tracking-card, track-switch, track-title, track-subtitle
// (the status line), trackFixPermission, trackRefused, trackLastSent.
class DriverTrackingCard : public Gtk::Box {
 public:
  explicit DriverTrackingCard(fw::ProviderContainer& container);

 private:
  void rebuild();
  void onToggled(bool on);
  static fw::Task<void> toggle(DriverTrackingCard* self, fw::LifetimeToken alive, bool on);
  static fw::Task<void> askAgain(DriverTrackingCard* self, fw::LifetimeToken alive);
  void showFailure(std::exception_ptr failure);

  fw::ProviderContainer& container_;
  fw::ui::Card card_{Gtk::ORIENTATION_VERTICAL, 8};
  fw::ui::SwitchRow switch_{"track", ""};
  fw::ui::ActionButton permission_;
  Gtk::Label refused_;
  Gtk::Label lastSent_;
  bool showing_ = false;  // while the rebuild sets the switch, its toggles are not the user's
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
