#pragma once

#include <gtkmm/box.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/centred_column.h>

#include <optional>
#include <string>

#include "data/driver_live/driver_self.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/driver": the signed-in driver's own record on a very light grey
// page under the bar "drvTitle". Loading, an error with a retry, "noDriverProfile"
// without a record, else white cards rising in: the identity (a round avatar with one
// letter, the eyebrow "moreDriver" and the account's e-mail, or the text of "moreDriver"
// without one) and, 80 ms later and only with a vehicle, the vehicle card whose row
// opens the vehicle's page where the member may open it.
// Widget names: driver-profile, driver-profile-bar, driver-profile-loading,
// driver-profile-error, driver-profile-none, driver-profile-identity,
// driver-profile-avatar, driver-profile-name, driver-profile-vehicle-card, and the row's.
class DriverProfileScreen : public Gtk::Box {
 public:
  static constexpr int kAvatar = 48;
  static constexpr int kMaxWidth = 720;

  // The container and the router must outlive the screen.
  DriverProfileScreen(fw::ProviderContainer& container, fw::Router& router);

  // The line under the eyebrow: the e-mail, or the text of "moreDriver" without one.
  static std::string nameLineOf(const std::optional<std::string>& email, const std::string& language);

 private:
  enum class Showing { none, loading, error, noRecord, cards };

  void build();
  void place(Showing what, Gtk::Widget* view);
  Gtk::Widget* cardsOf(const DriverSelf& self, const std::string& nameLine, const std::string& language);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  Gtk::EventBox page_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  Showing showing_ = Showing::none;
  std::optional<DriverSelf> shownSelf_;
  std::string shownLine_;
  bool shownMayOpen_ = false;
  std::string shownLanguage_;
  fw::WidgetRef ref_;
};

}  // namespace app
