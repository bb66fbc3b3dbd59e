/*
 * Fills a state view's title and message in the current language, and again whenever its ref
 * rebuilds.
 */
#include "components/role_locked_view.h"

#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

RoleLockedView::RoleLockedView(fw::ProviderContainer& container)
    : fw::ui::StateView(kKey, fw::ui::lucide::lock, {}, {}), ref_(container, [this] { build(); }) {
  // The base starts with empty texts, so this first build supplies them.
  ref_.rebuild();
}

void RoleLockedView::build() {
  const std::string language = ref_.watch(localeProvider);
  setTitle(tr("roleLockNoPermission", language));
  setMessage(tr("roleLockNoPermissionDesc", language));
}

}  // namespace app
