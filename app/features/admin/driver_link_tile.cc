/*
 * Shows which driver records of an organisation carry the account's id and offers the link sheet
 * while none does. The constructor wires the widgets and asks for the first build; build() then
 * derives the label, value and button from the watched locale and driver list. The tile ignores
 * the result of the sheet that open() puts up: its text changes when the watched list does.
 */
#include "features/admin/driver_link_tile.h"

#include <async/spawn.h>

#include "features/admin/admin_glyphs.h"
#include "features/admin/driver_link_sheet.h"
#include "components/show_ops_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fleet/fleet_providers.h"

namespace app {

namespace {

// Awaits the sheet's closing and drops its std::any result, which turns it into the Task<void>
// spawned in open().
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

DriverLinkTile::DriverLinkTile(fw::ProviderContainer& container, std::string orgId, AdminUser user, bool canManage)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      container_(container),
      orgId_(std::move(orgId)),
      user_(std::move(user)),
      canManage_(canManage),
      field_({}, std::nullopt),
      open_({}, fw::ui::ActionButton::Kind::outlined, admin_glyphs::link),
      ref_(container, [this] { build(); }) {
  set_name("driver-link-tile");
  open_.set_name("driver-link-open");
  open_.set_halign(Gtk::ALIGN_START);
  open_.signal_clicked().connect([this] { open(); });
  pack_start(field_, Gtk::PACK_SHRINK);
  pack_start(open_, Gtk::PACK_SHRINK);
  field_.show();
  // Keeps a show_all() on a parent from revealing the button when build() has hidden it.
  open_.set_no_show_all(true);
  ref_.rebuild();
}

void DriverLinkTile::build() {
  const std::string language = ref_.watch(localeProvider);
  field_.setLabel(tr("driverLinkLabel", language));
  open_.setLabel(tr("driverLinkAction", language));
  const auto drivers = ref_.watch(driversProvider(orgId_));
  std::string names;
  if (auto list = drivers.valueOrNull(); list && !drivers.hasError()) {
    // More than one record may carry the id: drivers "Ann" and "Bo" are shown as "Ann, Bo".
    for (const auto& driver : *list) {
      if (driver.userId != user_.id) continue;
      if (!names.empty()) names += ", ";
      names += driver.name;
    }
  }
  const bool loading = drivers.isLoading();
  if (!names.empty()) {
    field_.setValue(names);
  } else {
    // While the list loads the value stays unset, so that "not linked" is not claimed too early.
    field_.setValue(loading ? std::nullopt : std::optional<std::string>(tr("driverLinkNotLinked", language)));
  }
  open_.set_visible(canManage_ && names.empty() && !loading);
}

void DriverLinkTile::open() {
  auto& sheet = *Gtk::make_managed<DriverLinkSheet>(container_, orgId_, user_);
  fw::spawn(waitClosed(showOpsSheet(*this, sheet)), "worker link: ");
}

}  // namespace app
