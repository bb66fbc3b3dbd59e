#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/centred_column.h>
#include <ui/switch_row.h>

#include <optional>
#include <string>
#include <vector>

#include "data/profile/fleet_notifications.h"
#include "features/notifications/push_notifications.h"

namespace fw {
class Router;
}

namespace app {

// Which fleet events reach the account as push notifications for the organisation in
// effect, and, where the device's notification service answers, each channel's sound and
// whether calls ring on a silent device. The sounds and the ring flag are read once when
// the screen opens; the fleet settings are read for each organisation that comes into
// effect, and an answer (or a failure) is applied only while its organisation is still
// the one the screen loaded for. One save at a time; a failed save keeps the edits.
// Widget names: notification-settings, notification-settings-bar, notification-settings-list,
// nt-ring (a switch row: nt-ring-switch), nt-sounds-title, nt-sounds-hint, nt-unreachable,
// nt-sound-<channel key> (a row button), nt-fleet-title, nt-fleet-hint, nt-fleet-loading,
// live-error, nt-event-<event type> (switch rows), nt-save; the sound sheet's
// nt-sound-sheet and nt-sound-choice-<sound name>, the chosen one's nt-sound-current.
class NotificationSettingsScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  NotificationSettingsScreen(fw::ProviderContainer& container, fw::Router& router);
  ~NotificationSettingsScreen() override;

  bool saving() const { return saving_; }
  const std::optional<std::optional<std::string>>& loadedOrgId() const { return loadedOrgId_; }

 private:
  void build();
  void placeSounds();
  void placeFleet();
  void refreshSave();
  void startLoad(std::optional<std::string> orgId);
  void save();
  void chooseSound(std::size_t index);
  static fw::Task<void> readSounds(NotificationSettingsScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> loadFleet(NotificationSettingsScreen* self, fw::LifetimeToken alive,
                                  std::optional<std::string> orgId);
  static fw::Task<void> saveFleet(NotificationSettingsScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> askSound(NotificationSettingsScreen* self, fw::LifetimeToken alive, ChannelSound channel);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::string language_;
  std::vector<ChannelSound> sounds_;
  bool soundsUnavailable_ = false;
  std::optional<bool> ringWhenSilent_;
  FleetPushes fleet_;
  FleetPushes fleetSaved_;
  bool loading_ = true;
  bool loadFailed_ = false;
  bool saving_ = false;
  bool loadQueued_ = false;
  // None until the first load starts; then the organisation (or none) it was for.
  std::optional<std::optional<std::string>> loadedOrgId_;

  fw::ui::AppBar bar_;
  Gtk::ScrolledWindow scroller_;
  fw::ui::CentredColumn column_{720, 10};
  fw::ui::SwitchRow ring_;
  Gtk::Label soundsTitle_;
  Gtk::Label soundsHint_;
  Gtk::Label unreachable_;
  Gtk::Box soundRows_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Separator divider_;
  Gtk::Label fleetTitle_;
  Gtk::Label fleetHint_;
  Gtk::Box fleetBody_{Gtk::ORIENTATION_VERTICAL, 4};
  std::vector<fw::ui::SwitchRow*> eventRows_;  // managed, inside fleetBody_
  Gtk::Box saveRow_{Gtk::ORIENTATION_HORIZONTAL, 0};
  fw::ui::ActionButton save_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
