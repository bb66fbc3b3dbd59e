/*
 * Shows the updater's state as a settings row and starts a manual check when the row is activated.
 * The constructor assembles the row once; build then only rewrites its texts, spinner and
 * sensitivity from updateTileView. The check runs as a spawned task, and its outcome comes back
 * through the watched controller state.
 */
#include "features/updates/update_settings_tile.h"

#include <async/spawn.h>
#include <state/state.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "features/updates/update_controller_provider.h"
#include "features/updates/update_view_model.h"

namespace app {

namespace {

// Holds the controller while it checks.
fw::Task<void> manualCheck(std::shared_ptr<UpdateController> controller) { co_await controller->check(true); }

}  // namespace

UpdateSettingsTile::UpdateSettingsTile(fw::ProviderContainer& container)
    : ref_(container, [this] { build(); }), icon_(fw::ui::lucide::download) {
  set_name("update-settings-tile");
  row_.setLeading(icon_);
  spinner_.set_name("update-settings-spinner");
  spinner_.set_no_show_all(true);  // shown only while a check runs, whatever a parent's show_all() does
  row_.setTrailing(spinner_);
  row_.signalActivated().connect(sigc::mem_fun(*this, &UpdateSettingsTile::onActivated));
  list_.append(row_);
  pack_start(list_, Gtk::PACK_SHRINK);
  show_all();
  // The first fill, made after show_all so that build has the last word on the spinner's
  // visibility.
  ref_.rebuild();
}

void UpdateSettingsTile::build() {
  const UpdateTileView view = updateTileView(ref_.watch(updateControllerProvider), ref_.watch(localeProvider));
  row_.setTitle(view.title);
  // The status, when there is one, goes on a second line under the version.
  row_.setSubtitle(view.statusLine ? view.versionLine + "\n" + *view.statusLine : view.versionLine);
  spinner_.set_visible(view.spinning);
  row_.set_sensitive(view.enabled);
  row_.set_activatable(view.enabled);
}

void UpdateSettingsTile::onActivated() {
  // Ignores an activation that arrives while build has the row disabled.
  if (!row_.get_sensitive()) return;
  fw::spawn(manualCheck(ref_.read(updateControllerProvider.notifier())), "updates: manual check: ");
}

}  // namespace app
