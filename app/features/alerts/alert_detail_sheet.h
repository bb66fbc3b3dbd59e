#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

#include <string>

#include "components/view_slot.h"
#include "features/alerts/alert_sheet_kit.h"
#include "data/alerts/alert_feed_query.h"
#include "data/alerts/fleet_alert_entry.h"
#include "data/notifications/renew_target.h"

namespace fw {
class Router;
}

namespace app {

// The paper button below an alert: "Renew paper" when the alert names a paper kind that
// the user may renew and the renewal form is there, else "See the papers" on the owner's
// page when the user may open it, else nothing; never for a resolved alert. A saved
// renewal closes `sheet` when one is given and still open; "See the papers" closes it
// first, then opens the page. Compact (under a card): 44 high; full: 54 high, bold.
// Widget name of the button: "alert-renew-" + alert id, with "-row" when compact.
class AlertPaperActions : public Gtk::Box {
 public:
  // The container and the router must outlive the actions; `sheet`, when given, holds them.
  AlertPaperActions(fw::ProviderContainer& container, fw::Router& router, FleetAlertEntry alert, bool compact,
                    AlertSheet* sheet = nullptr);

  static fw::Task<void> renew(AlertPaperActions* self, RenewTarget target);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  FleetAlertEntry alert_;
  bool compact_;
  AlertSheet* sheet_;
  bool renewing_ = false;
  ViewSlot slot_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// One fleet alert: its chips, subject (a link to the vehicle when it names one), rule,
// times, description with its dates kept left to right, the paper button and, for a user
// who may act on an alert that is not resolved, "Acknowledge" and "Resolve". Both buttons
// are disabled while either request runs; a success refreshes the request's feed page and
// the alert, closes the sheet while it is still the one on top and says so; a failure
// keeps the sheet and says why. Widget names: alert-detail-sheet, alert-subject,
// alert-rule, alert-time, alert-ack-time, alert-description, alert-acknowledge,
// alert-resolve, and the chips alert-chip-<wire>.
class AlertDetailSheet : public AlertSheet {
 public:
  enum class Action { acknowledge, resolve };

  // The container and the router must outlive the sheet.
  AlertDetailSheet(fw::ProviderContainer& container, fw::Router& router, FleetAlertEntry alert, bool mayAct,
                   AlertFeedRequest request);

  bool busy() const { return busy_; }

  static fw::Task<void> run(AlertDetailSheet* self, Action action);

 private:
  void build();
  void setBusy(bool busy);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  FleetAlertEntry alert_;
  bool mayAct_;
  AlertFeedRequest request_;
  bool busy_ = false;
  ViewSlot body_;
  fw::ui::ActionButton* acknowledge_ = nullptr;
  fw::ui::ActionButton* resolve_ = nullptr;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// The sheet of an alert known by its id (an alert tap): a frame titled "Fleet alerts"
// with a spinner while it loads, the failure's message (or the load error text) with
// "Retry", or "Not found."; once loaded, the alert's detail sheet. Widget names:
// alert-by-id-sheet, alert-by-id-loading, alert-by-id-error, alert-by-id-retry,
// alert-by-id-missing.
class FleetAlertByIdSheet : public ViewSlot {
 public:
  // The container and the router must outlive the sheet.
  FleetAlertByIdSheet(fw::ProviderContainer& container, fw::Router& router, std::string alertId,
                      AlertFeedRequest request);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string alertId_;
  AlertFeedRequest request_;
  fw::WidgetRef ref_;
};

}  // namespace app
