/*
 * Shows the application's title, the start language and whether the local store has a root, and
 * builds again when a watched value changes.
 */
#include "core/startup/root_placeholder.h"

#include <state/state.h>

#include "core/profile/client_app_spec.h"
#include "core/startup/initial_language_provider.h"
#include "data/sync/store_start_providers.h"

namespace app {

RootPlaceholder::RootPlaceholder(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), ref_(container, [this] { build(); }) {
  set_name("app-root");
  set_valign(Gtk::ALIGN_CENTER);
  title_.set_name("app-title");
  detail_.set_name("app-start-values");
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(detail_, Gtk::PACK_SHRINK);
  // The first build is run here, in the body, because ref_ is constructed before the labels that
  // build() writes to.
  ref_.rebuild();
}

void RootPlaceholder::build() {
  title_.set_text(kAppTitle);
  auto language = ref_.watch(initialLanguageProvider);
  auto root = ref_.watch(localStoreRootProvider);
  detail_.set_text("language: " + language.value_or("-") + "  store: " + (root ? "ready" : "unavailable"));
}

}  // namespace app
