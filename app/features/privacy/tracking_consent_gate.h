#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>
#include <ui/icon.h>

#include <optional>

#include "features/privacy/tracking_notice.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The card on the driver's day screen that keeps the location-sharing notice in view
// while the driver's answer is due, and offers the notice by itself once per run.
class TrackingConsentGate : public Gtk::Box {
 public:
  explicit TrackingConsentGate(fw::ProviderContainer& container);

  // Offers the notice unless an offer of this card is already under way.
  void offer();
  bool offering() const { return offering_; }

 private:
  void rebuild();
  void offerAfterThisFrame();
  static fw::Task<void> present(TrackingConsentGate* self, fw::LifetimeToken alive, TrackingNotice notice);

  fw::ProviderContainer& container_;
  fw::ui::Card card_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::Icon icon_;
  Gtk::Box lines_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label title_;
  Gtk::Label pending_;
  fw::ui::ActionButton read_;
  std::optional<TrackingNotice> notice_;
  bool offering_ = false;
  bool offerScheduled_ = false;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
