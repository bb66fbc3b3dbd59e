#include "core/shell/pending_sync_banner.h"

#include <state/state.h>

#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"

namespace app {

PendingSyncBanner::PendingSyncBanner(fw::ProviderContainer& container) : ref_(container, [this] { build(); }) {
  set_name(kKey);
  get_style_context()->add_class("dim-label");
  set_margin_top(2);
  set_margin_bottom(2);
  ref_.rebuild();
}

void PendingSyncBanner::build() { set_text(tr("shellSyncBannerPending", ref_.watch(localeProvider))); }

}  // namespace app
