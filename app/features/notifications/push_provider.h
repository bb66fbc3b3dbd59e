#pragma once

#include <async/cancelled_error.h>
#include <state/provider.h>

#include <memory>

#include "data/auth/auth_status.h"
#include "features/notifications/push_notifications.h"

namespace app {

// The PushNotifications of the container, over apiProvider. From its creation it follows
// the authentication state: it registers on every sign-in and unregisters on a sign-out.
extern const fw::Provider<std::shared_ptr<PushNotifications>> pushProvider;

// The sign-in and sign-out reaction of pushProvider to one change of the state: a
// registration when somebody signed in, a removal when they signed out, else nothing.
// The work holds `push` until it ends; its request ends in flight when `cancellable` is.
fw::Task<void> followAuthForPush(std::shared_ptr<PushNotifications> push, std::optional<AuthStatus> previous,
                                 AuthStatus next, fw::Cancellable cancellable = {});

}  // namespace app
