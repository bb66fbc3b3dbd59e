#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/centred_column.h>

#include <string>
#include <vector>

#include "components/alerts_bell_action.h"
#include "features/more/more_menu.h"
#include "features/more/profile_card.h"
#include "features/more/service_switch_card.h"

namespace fw {
class Router;
}

namespace app {

// The "more" tab: who is signed in (a tap opens the profile), the service switch, every
// module of the application as tiles in five sections (a tile only where the user may
// open its route, a section only with a tile, badges from their sources), the tools
// card, the preferences and the sign-out, which never drops unsent work silently.
// Widget names: more-screen, more-bar (with the alerts bell), more-list, the profile
// card's, service-switch, "more-section-" + section key (its title "more-section-title-"
// + key), the tiles' ("more-tile-" + route, "more-badge-" + route), more-tools,
// more-preferences, the rows' ("more-row-" + route), more-logout.
class MoreScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  MoreScreen(fw::ProviderContainer& container, fw::Router& router);
  ~MoreScreen() override;

 private:
  struct Shown {
    std::string language;
    std::vector<more::Section> sections;
    std::vector<more::MenuEntry> tools;
    std::vector<more::MenuEntry> preferences;

    bool operator==(const Shown& other) const;
  };

  void build();
  more::ProfileCard::Facts profileFacts();
  more::Badges badges();
  void place(const Shown& shown);
  Gtk::Widget& rowsCard(const char* name, const char* titleKey, const std::vector<more::MenuEntry>& rows,
                        const std::string& language);
  void open(const std::string& route);
  void signOut();
  static fw::Task<void> signOutNow(MoreScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  AlertsBellAction bell_;
  Gtk::ScrolledWindow scroller_;
  fw::ui::CentredColumn column_{720, 16};
  more::ProfileCard profile_;
  ServiceSwitchCard service_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 20};
  fw::ui::ActionButton logout_;
  std::optional<Shown> shown_;
  bool signingOut_ = false;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app
