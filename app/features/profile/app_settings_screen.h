#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/card.h>
#include <ui/centred_column.h>
#include <ui/list_row.h>
#include <ui/row_list.h>
#include <ui/segmented_choice.h>
#include <ui/switch_row.h>

#include <array>

#include "features/updates/update_settings_tile.h"

namespace fw {
class Router;
}

namespace app {

// The device's settings: the local-first switch (applied at once, then saved), the
// interface language (the root saves the choice and tells the server), five rows of
// fixed information and the in-app update tile last. It keeps no state of its own.
// Widget names: app-settings, app-settings-bar, app-settings-list, local-first (a switch
// row: local-first-switch), st-language-title, st-language (st-lang-en, st-lang-fr,
// st-lang-ar), st-info (rows st-units, st-map, st-theme, st-tz, st-privacy, each with its
// -title and -subtitle), and the update tile's.
class AppSettingsScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  AppSettingsScreen(fw::ProviderContainer& container, fw::Router& router);

 private:
  void build();
  void chooseLanguage(int index);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  Gtk::ScrolledWindow scroller_;
  fw::ui::CentredColumn column_{720, 12};
  fw::ui::SwitchRow localFirst_;
  fw::ui::Card languageCard_{Gtk::ORIENTATION_VERTICAL, 10};
  Gtk::Label languageTitle_;
  fw::ui::SegmentedChoice language_{"st-language"};
  fw::ui::Card infoCard_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::ui::RowList info_{"st-info"};
  std::array<fw::ui::ListRow, 5> infoRows_;
  UpdateSettingsTile updates_;
  bool placing_ = false;
  fw::WidgetRef ref_;
};

}  // namespace app
