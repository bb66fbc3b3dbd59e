#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/textview.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/date_picker.h>
#include <ui/dropdown.h>
#include <ui/icon_button.h>
#include <ui/switch_row.h>
#include <ui/time_picker.h>

#include <chrono>
#include <optional>
#include <string>

#include "components/busy_button.h"
#include "data/client/client_order.h"

namespace fw {
class Router;
}

namespace app {

// The customer's request for concrete: which mix, which day (from today to 120 days ahead
// in the organisation's zone, tomorrow at first), an optional arrival time, how many m³
// (by 0.5, from 0.5 to 500), which site (or a new one pinned from here), a pump and a
// note; new, or copied from an earlier order (its mix, site, pump, volume and time, never
// its day). Sending closes the sheet with true.
// Widget names: client-request-sheet, client-request-title, client-request-mix (its
// -combo), client-request-mix-loading, client-request-mix-retry, client-request-no-mix,
// client-request-date (its -button, -value, -calendar, -confirm), client-request-time,
// client-request-time-clear, client-request-less, client-request-volume,
// client-request-more, client-request-site (its -combo), client-request-no-site,
// client-request-new-site, client-request-pump (its -switch), client-request-note,
// client-request-note-counter, client-request-send.
class ClientOrderRequestSheet : public Gtk::Box {
 public:
  static constexpr double kMinVolume = 0.5;
  static constexpr double kMaxVolume = 500;
  static constexpr int kNoteLimit = 500;
  static constexpr int kDaysAhead = 120;

  // The container and the router must outlive the sheet.
  ClientOrderRequestSheet(fw::ProviderContainer& container, fw::Router& router, std::string timeZone,
                          std::optional<ClientOrder> from);

  std::chrono::year_month_day today() const { return today_; }
  std::chrono::year_month_day day() const { return day_; }
  double volume() const { return volume_; }
  const std::optional<std::string>& mixId() const { return mixId_; }
  const std::optional<std::string>& siteId() const { return siteId_; }
  std::optional<fw::ui::TimeOfDay> time() const { return time_; }
  bool busy() const { return busy_; }

 private:
  void build();
  void buildMixes();
  void buildSites();
  void correctMixSoon();
  void refresh();
  void changeVolume(double by);
  void askTime();
  void newSite();
  void send();
  void close(bool sent);
  static fw::Task<void> asking(ClientOrderRequestSheet* self, fw::LifetimeToken alive);
  static fw::Task<void> sending(ClientOrderRequestSheet* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string zone_;
  std::string language_;
  std::chrono::year_month_day today_;
  std::chrono::year_month_day day_;
  std::optional<std::string> mixId_;
  std::optional<std::string> siteId_;
  std::optional<ClientSite> adopted_;
  double volume_ = 8;
  std::optional<fw::ui::TimeOfDay> time_;
  bool pump_ = false;
  bool busy_ = false;
  bool filling_ = false;
  std::vector<std::string> shownMixes_;
  std::vector<std::string> shownSites_;
  bool mixesKnown_ = false;

  Gtk::Box titleRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  fw::ui::IconButton close_;
  Gtk::Label mixLabel_;
  Gtk::ProgressBar mixLoading_;
  Gtk::Button mixRetry_;
  Gtk::Label noMix_;
  fw::ui::Dropdown mix_;
  Gtk::Label dateLabel_;
  fw::ui::DatePicker date_;
  Gtk::Label timeLabel_;
  Gtk::Box timeRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton timeButton_;
  fw::ui::IconButton timeClear_;
  Gtk::Label volumeLabel_;
  Gtk::Box volumeRow_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::ActionButton less_;
  Gtk::Label volumeText_;
  fw::ui::ActionButton more_;
  Gtk::Label siteLabel_;
  Gtk::Label noSite_;
  fw::ui::Dropdown site_;
  // Beside the site field: a request names the site the concrete goes to.
  Gtk::Label siteMissing_;
  fw::ui::ActionButton newSite_;
  fw::ui::SwitchRow pumpRow_;
  Gtk::Label noteLabel_;
  Gtk::TextView note_;
  Gtk::Label noteCounter_;
  BusyButton send_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the sheet over the window of `context` and completes with true only when it closed
// after a sent request; false when it was dismissed. Throws std::logic_error when `context`
// is in no window host.
fw::Task<bool> showClientOrderRequest(Gtk::Widget& context, fw::ProviderContainer& container, fw::Router& router,
                                      std::string timeZone, std::optional<ClientOrder> from = std::nullopt);

}  // namespace app
