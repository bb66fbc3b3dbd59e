#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/label.h>
#include <state/provider_container.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/segmented_choice.h>
#include <ui/text_field.h>

#include <cstdint>
#include <optional>
#include <string>

#include "components/customer_picker_field.h"
#include "data/sites/construction_site.h"

namespace app {

// Asks for a concrete pump without concrete for a day: the customer, optionally one of
// the customer's sites, the day (today to 365 days ahead), the start time (08:00 on the
// organisation's clock), the hours on site (1 to 14, 4 at first), the boom length (any,
// 36, 42 or 52 m), an estimated volume and a note. Sending without a customer says
// "pumpCustomerRequired"; a failed send shows the server's message (else
// "prodActionFailed") and keeps every field. It closes its modal with true once the
// server took the request.
// Widget names: pump-request-sheet, pump-customer, pump-site, pump-date, pump-date-text,
// pump-time, pump-time-text, pump-hours-minus, pump-hours, pump-hours-plus, pump-boom
// (pump-boom-any, pump-boom-36, pump-boom-42, pump-boom-52), pump-volume, pump-notes (text
// fields with <key>-entry), pump-message, pump-send; the time picker is pump-time-picker.
class PumpRequestSheet : public Gtk::Box {
 public:
  PumpRequestSheet(fw::ProviderContainer& container, const std::string& day);

  double hours() const { return hours_; }
  const Glib::Date& day() const { return day_; }
  bool sending() const { return sending_; }

 private:
  void build();
  void refresh();
  void send();
  static fw::Task<void> runPickDay(PumpRequestSheet* self, fw::LifetimeToken alive);
  static fw::Task<void> runPickTime(PumpRequestSheet* self, fw::LifetimeToken alive);
  static fw::Task<void> runSend(PumpRequestSheet* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  std::string language_;
  std::string customerId_;
  std::optional<std::string> customerName_;
  std::optional<std::string> siteId_;
  Glib::Date day_;
  int startMinutes_ = 8 * 60;
  double hours_ = 4;
  std::optional<std::int64_t> boom_;
  bool sending_ = false;
  std::string message_;
  bool filling_ = false;

  Gtk::Label title_;
  Gtk::Label hint_;
  Gtk::Box customerSlot_{Gtk::ORIENTATION_VERTICAL, 0};
  CustomerPickerField customer_;
  Gtk::Box siteSlot_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label siteLabel_;
  Gtk::ComboBoxText siteChoice_;
  Gtk::Button date_;
  Gtk::Label dateTitle_;
  Gtk::Label dateText_;
  Gtk::Button time_;
  Gtk::Label timeTitle_;
  Gtk::Label timeText_;
  Gtk::Label hoursLabel_;
  Gtk::Box stepper_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Button minus_{"\u2212"};
  Gtk::Label hoursText_;
  Gtk::Button plus_{"+"};
  Gtk::Label boomLabel_;
  fw::ui::SegmentedChoice boomChoice_{"pump-boom"};
  fw::ui::TextField volume_;
  fw::ui::TextField notes_;
  Gtk::Label messageLabel_;
  fw::ui::ActionButton send_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// The sheet over the window of `context`; true when the request was sent.
fw::Task<bool> showPumpRequestSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string day);

}  // namespace app
