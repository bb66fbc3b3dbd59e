#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/date_picker.h>
#include <ui/dropdown.h>
#include <ui/segmented_choice.h>
#include <ui/text_field.h>
#include <ui/time_picker.h>

#include <chrono>
#include <optional>
#include <string>

#include "components/busy_button.h"

namespace app {

// The customer's request for a pump with its operator, without concrete: the day
// (tomorrow in the organisation's zone at first), the start (08:00), the hours on site (1
// to 14, 4 at first), a site, the boom length (any, 36, 42, 52 m), an estimate of the m³
// and a note. Sending closes the sheet with true; a failure shows the server's message or
// "clientLoadFailed" under the form and lets the customer send again.
// Widget names: client-pump-sheet, client-pump-date (its -button, ...), client-pump-time,
// client-pump-less, client-pump-hours, client-pump-more, client-pump-site (its -combo),
// client-pump-boom (with client-pump-boom-any, -36, -42, -52), client-pump-volume (its
// -entry), client-pump-note (its -entry), client-pump-message, client-pump-send.
class ClientPumpRequestSheet : public Gtk::Box {
 public:
  static constexpr int kMinHours = 1;
  static constexpr int kMaxHours = 14;
  static constexpr int kDaysAhead = 120;

  // The container must outlive the sheet.
  ClientPumpRequestSheet(fw::ProviderContainer& container, std::string timeZone);

  std::chrono::year_month_day day() const { return day_; }
  double hours() const { return hours_; }
  bool busy() const { return busy_; }

 private:
  void build();
  void refresh();
  void askTime();
  void send();
  static fw::Task<void> asking(ClientPumpRequestSheet* self, fw::LifetimeToken alive);
  static fw::Task<void> sending(ClientPumpRequestSheet* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  std::string zone_;
  std::string language_;
  std::chrono::year_month_day day_;
  fw::ui::TimeOfDay start_{8, 0};
  double hours_ = 4;
  std::optional<int> boom_;
  bool busy_ = false;
  bool filling_ = false;
  std::vector<std::string> shownSites_;

  Gtk::Label title_;
  Gtk::Label hint_;
  fw::ui::DatePicker date_;
  fw::ui::ActionButton time_;
  Gtk::Label hoursLabel_;
  Gtk::Box hoursRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::ActionButton less_;
  Gtk::Label hoursText_;
  fw::ui::ActionButton more_;
  fw::ui::Dropdown site_;
  Gtk::Label boomLabel_;
  fw::ui::SegmentedChoice boomChoice_{"client-pump-boom"};
  fw::ui::TextField volume_;
  fw::ui::TextField note_;
  Gtk::Label message_;
  BusyButton send_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the sheet over the window of `context`: true only when it closed after a sent
// request.
fw::Task<bool> showClientPumpRequest(Gtk::Widget& context, fw::ProviderContainer& container, std::string timeZone);

}  // namespace app
