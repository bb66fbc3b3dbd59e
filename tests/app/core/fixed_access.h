#pragma once

#include <engine/messenger.h>
#include <gtkmm.h>
#include <state/state.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/i18n/locale_provider.h"
#include "base/platform/messenger_provider.h"
#include "data/chat/chat_providers.h"
#include "data/orgs/org_providers.h"
#include "navigation/router/route_access.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/route_permissions.h"
#include "shell/shell/app_routes.h"

// A container whose route access, organisation and unread total the test sets by hand,
// for the router and the shell without a backend.
namespace routetest {

inline const fw::StateProvider<app::RouteAccess> accessProvider([](fw::Ref&) { return app::RouteAccess{}; });
inline const fw::StateProvider<int> unreadProvider([](fw::Ref&) { return 0; });
// The channels as on a desktop where no plugin answers: what the pages read through them
// (the stored session, say) fails as it would there, rather than the page failing to build.
inline engine::Messenger quietMessenger;

inline app::RouteAccess signedIn(std::vector<std::string> held, bool loaded = true) {
  return app::RouteAccess{app::AuthStatus::authenticated, loaded, loaded, true, std::move(held)};
}

inline std::vector<std::string> everyKey() {
  std::vector<std::string> keys;
  for (auto key : app::routePermissionKeys()) keys.emplace_back(key);
  return keys;
}

struct Counter {
  int builds = 0;
};

// One conversation with `count` unread messages.
inline fw::Task<std::vector<app::Conversation>> unreadList(int count) {
  app::Conversation conversation;
  conversation.id = "c1";
  conversation.unreadCount = count;
  co_return std::vector<app::Conversation>{conversation};
}

// `unreadBuilds` counts the loads of the conversation list behind the chat tab's total.
inline std::unique_ptr<fw::ProviderContainer> fixedContainer(app::RouteAccess access,
                                                             std::shared_ptr<Counter> unreadBuilds = {},
                                                             std::string language = "en") {
  std::vector<fw::Override> overrides;
  overrides.push_back(app::appRouteTableOverride());
  overrides.push_back(app::messengerProvider.overrideWithValue(&quietMessenger));
  overrides.push_back(accessProvider.overrideWithValue(std::move(access)));
  overrides.push_back(app::routeAccessProvider.overrideWith([](fw::Ref& ref) { return ref.watch(accessProvider); }));
  overrides.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
  overrides.push_back(app::localeProvider.overrideWithValue(std::move(language)));
  overrides.push_back(app::conversationsProvider.overrideWith([unreadBuilds](fw::Ref& ref, const std::string&) {
    if (unreadBuilds) ++unreadBuilds->builds;
    return unreadList(ref.watch(unreadProvider));
  }));
  return std::make_unique<fw::ProviderContainer>(std::move(overrides));
}

inline void setAccess(fw::ProviderContainer& container, app::RouteAccess access) {
  container.read(accessProvider.notifier())->set(std::move(access));
}

// Runs the loop until nothing is pending (bounded).
inline void settle() {
  for (int i = 0; i < 200 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

}  // namespace routetest
