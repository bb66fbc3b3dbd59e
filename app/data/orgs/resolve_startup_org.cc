/*
 * Picks the organisation a session starts with, from the id saved in session storage and the
 * user's memberships. resolveStartupOrg clears the settled flag, lets selectStartupOrg read, check
 * and select, then sets the flag again, which allows effectiveOrgIdProvider to fall back to the
 * first membership. Failures to read the saved id or the memberships are logged and handled as
 * missing values, so start-up goes on.
 */
#include "data/orgs/resolve_startup_org.h"

#include <algorithm>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"
#include "base/session/session_storage_provider.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"

namespace app {

namespace {

using Selection = std::shared_ptr<fw::StateController<std::optional<std::string>>>;
using Settled = std::shared_ptr<fw::StateController<bool>>;

constexpr const char* kLogPrefix = "start-up organisation: ";

fw::Task<std::optional<std::string>> savedOrg(SessionStorage storage) {
  try {
    co_return co_await storage.readOrg();
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the saved organisation could not be read", std::current_exception());
    co_return std::nullopt;
  }
}

fw::Task<void> clearSavedOrg(SessionStorage storage) {
  fw::Task<void> clearOrgTried =
      bestEffort(kLogPrefix, "the saved organisation could not be forgotten", storage.clearOrg());
  co_await std::move(clearOrgTried);
}

fw::Task<void> saveChosenOrg(SessionStorage storage, std::string id) {
  fw::Task<void> saveOrgTried =
      bestEffort(kLogPrefix, "the chosen organisation could not be saved", storage.saveOrg(std::move(id)));
  co_await std::move(saveOrgTried);
}

// The controller may have been unmounted during an await, in which case the choice is dropped.
void setSelection(const Selection& selection, std::optional<std::string> id) {
  if (selection->mounted()) selection->set(std::move(id));
}

void setSettled(const Settled& settled, bool value) {
  if (settled->mounted()) settled->set(value);
}

// An only membership wins whatever was saved. Among several, only a saved id that is still a
// membership is taken; otherwise the choice is none.
std::optional<std::string> chooseOrg(const std::vector<OrgMembership>& memberships, bool savedMatches,
                                     const std::optional<std::string>& saved) {
  if (memberships.size() == 1) return memberships.front().orgId;
  if (savedMatches) return saved;
  return std::nullopt;
}

// Selects the start-up organisation; resolveStartupOrg marks it settled around this.
fw::Task<void> selectStartupOrg(fw::ProviderContainer& container, SessionStorage storage, Selection selection) {
  const auto alive = container.lifetimeToken();
  const std::optional<std::string> saved = co_await savedOrg(storage);
  const bool hasSaved = saved && !saved->empty();
  // The container may have gone while storage was read, and the next step uses it.
  if (!alive) co_return;

  std::optional<std::vector<OrgMembership>> memberships;
  try {
    memberships = co_await awaitSettled(container, orgsProvider);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the memberships could not be read", std::current_exception());
  }
  if (!memberships) {
    // With no list to check against, the saved id is selected unverified; effectiveOrgIdOf accepts
    // it as long as no memberships are loaded.
    if (hasSaved) setSelection(selection, saved);
    co_return;
  }

  const bool savedMatches = hasSaved && std::any_of(memberships->begin(), memberships->end(),
                                                    [&](const auto& m) { return m.orgId == *saved; });
  // A saved id that matches no membership is forgotten, so that the next start does not meet it
  // again.
  if (hasSaved && !savedMatches) co_await clearSavedOrg(storage);

  auto choice = chooseOrg(*memberships, savedMatches, saved);
  // Also set when the choice is none, which removes a selection left from before. With memberships
  // "a" and "b" and a saved "c", nothing is selected and "a" takes effect once settled.
  setSelection(selection, choice);
  // Skips the write when storage already holds the chosen id.
  if (choice && choice != saved) co_await saveChosenOrg(storage, *choice);
}

}  // namespace

fw::Task<void> resolveStartupOrg(fw::ProviderContainer& container) {
  const auto alive = container.lifetimeToken();
  // Storage and both controllers are taken before the first await, so later steps need not read
  // them from a container that may be gone.
  const SessionStorage storage = *container.read(sessionStorageProvider);
  const Selection selection = container.read(selectedOrgProvider.notifier());
  const Settled settled = container.read(startupOrgSettledProvider.notifier());
  // Unsettled again for a new session, before anything is awaited: until the choice is
  // made, no store or engine opens for a guessed organisation.
  setSettled(settled, false);
  auto selecting = selectStartupOrg(container, storage, selection);
  co_await selecting;
  if (alive) setSettled(settled, true);
}

}  // namespace app
