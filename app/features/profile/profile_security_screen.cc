#include "features/profile/profile_security_screen.h"

#include <router/router.h>
#include <state/state.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/dark_page.h"

namespace app {

ProfileSecurityScreen::ProfileSecurityScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("profile-security-bar", tr("pfTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      details_(container),
      ref_(container, [this] { build(); }) {
  set_name("profile-security");
  column_.set_margin_top(12);
  column_.set_margin_bottom(24);
  column_.pack_start(details_, Gtk::PACK_SHRINK);
  layOutDarkPage(*this, bar_, scroller_, "profile-security-list", column_, container_, router_);
  show_all();
  ref_.rebuild();
}

void ProfileSecurityScreen::build() { bar_.setTitle(tr("pfTitle", ref_.watch(localeProvider))); }

}  // namespace app
