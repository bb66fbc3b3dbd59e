/*
 * Fills an administration frame's body for the effective organisation and replaces it when that
 * organisation changes, or with an empty view when there is none.
 */
#include "features/admin/org_screen.h"

#include "components/live_empty.h"
#include "data/orgs/org_providers.h"

namespace app {

OrgScreen::OrgScreen(fw::ProviderContainer& container, fw::Router* router, const std::string& key,
                     std::string titleKey, Content content)
    : AdminScreenFrame(container, router, key, std::move(titleKey)),
      container_(container),
      content_(std::move(content)),
      ref_(container, [this] { build(); }) {
  ref_.rebuild();
}

void OrgScreen::build() {
  const auto orgId = ref_.watch(effectiveOrgIdProvider);
  // shownOrg_ starts out empty, so a first build without an organisation would compare equal and
  // leave the body unfilled; built_ prevents that. Later rebuilds with the same id keep the
  // present content and its state.
  if (built_ && shownOrg_ == orgId) return;
  built_ = true;
  shownOrg_ = orgId;
  if (!orgId || orgId->empty()) return showInBody(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
  showInBody(content_(container_, *orgId));
}

}  // namespace app
