#pragma once

#include <async/lifetime.h>
#include <async/task.h>

namespace Gtk {
class Widget;
}
namespace fw {
class ProviderContainer;
}

namespace app {

// Signs the user out without dropping unsent work silently. With writes still in the
// outbox it asks first, in a dialog over `screen`'s window: cancel (stay signed in),
// sign out and keep them (they stay in this user's encrypted store for the next
// sign-in), or send now. A send that leaves writes unsent asks again with the count that
// is left, unless the screen is gone or no longer shown, in which case it stops without
// signing out. With an empty outbox, or no offline store, it signs out at once.
//
// `screenAlive` is the lifetime token of `screen`; the screen may go while the dialog or
// a send waits, the container may not. Fails with std::logic_error when the dialog must
// be shown and `screen` is in no window host.
fw::Task<void> confirmSignOut(Gtk::Widget& screen, fw::LifetimeToken screenAlive, fw::ProviderContainer& container);

}  // namespace app
