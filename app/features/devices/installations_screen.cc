#include "features/devices/installations_screen.h"

#include <gtkmm/label.h>
#include <router/router.h>
#include <ui/centred_column.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/alerts_bell_action.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/ops_app_bar.h"
#include "components/pull_list.h"
#include "components/theme/ops_dark.h"
#include "data/gps/gps_providers.h"
#include "data/orgs/org_providers.h"
#include "features/devices/installation_card.h"
#include "features/devices/installation_locked_view.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "installations: ";
constexpr const char* kNewInstallation = "/more/installations/new";
constexpr int kContentWidth = 720;

fw::ui::IconButton& plusButton(fw::ProviderContainer& container) {
  auto& plus = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::plus, tr("wiNew", container.read(localeProvider)));
  plus.set_name("installations-new");
  plus.set_no_show_all(true);  // only for a manager
  return plus;
}

fw::ui::AppBar& installationsBar(fw::ProviderContainer& container, fw::ui::IconButton& plus) {
  OpsAppBarParts parts;
  auto* bell = Gtk::make_managed<AlertsBellAction>(container);
  bell->set_margin_end(4);
  parts.actions.push_back(bell);
  plus.set_margin_end(8);
  parts.actions.push_back(&plus);
  return opsAppBar("installations-bar", tr("wiInstallations", container.read(localeProvider)), parts);
}

}  // namespace

InstallationsScreen::InstallationsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      plus_(plusButton(container)),
      bar_(installationsBar(container, plus_)),
      add_(tr("wiNew", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("installations-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  opsDark(*this);
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  plus_.signal_clicked().connect([this] { openNew(); });
  add_.set_name("installations-add");
  add_.set_no_show_all(true);  // only for a manager
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(20);
  add_.set_margin_bottom(20);
  applyFixedStyle(add_, "* { background-color: #F79527; background-image: none; color: #FFFFFF; font-weight: bold; }");
  add_.signal_clicked().connect([this] { openNew(); });
  overlay_.add(body_);
  overlay_.add_overlay(add_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void InstallationsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("wiInstallations", language));
  add_.setLabel(tr("wiNew", language));
  plus_.set_tooltip_text(tr("wiNew", language));
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  const bool manage = ref_.watch(hasOrgPermissionProvider(std::string("gps.devices.manage")));
  plus_.set_visible(manage);
  add_.set_visible(manage);
  const auto installations = ref_.watch(installationsProvider(orgId_));
  if (!installations.hasValue()) {
    if (installations.hasError()) {
      logUnlessCancelled(kLogPrefix, "the installations did not load", installations.exception());
      return body_.display(*Gtk::make_managed<LiveError>(
          container_, [this] { container_.invalidate(installationsProvider(orgId_)); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  if (!manage) return body_.display(installationLockedView("installations-locked", language));
  const std::vector<GpsInstallation>& list = installations.requireValue();
  if (list.empty()) return body_.display(*Gtk::make_managed<LiveEmpty>(container_, "wiEmptyInstallations"));
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, 12);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(8);
  column.set_margin_bottom(96);  // room for the floating button over the last card
  for (const GpsInstallation& installation : list)
    column.pack_start(*Gtk::make_managed<InstallationCard>(container_, router_, installation), Gtk::PACK_SHRINK);
  // The pull ends at once; the list follows the new data when it comes.
  body_.display(pullList("installations-list", column, [this] { container_.invalidate(installationsProvider(orgId_)); }));
}

void InstallationsScreen::openNew() { openRoute(container_, router_, kNewInstallation); }

}  // namespace app
