#pragma once

namespace fw {
class ProviderContainer;
}

namespace app {

// What a screen's refresh asks of the offline store: while it is open, the screens read
// its rows, so only a synchronisation run brings the server's changes; it is started
// without waiting, and the scopes it changes reload their readers. Without the store it
// does nothing (the screen's own reload goes to the server).
void syncSoon(fw::ProviderContainer& container);

}  // namespace app
