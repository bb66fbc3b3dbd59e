#pragma once

#include <memory>
#include <string>

namespace fw {
class Ref;
}

namespace app {

class LocalStore;

// The offline store when a list of `orgId` is to be read from it: it is open, and for
// that very organisation (the one that was effective when it was opened). Null in every
// other case, and the list is read from the server. Watches the store provider.
std::shared_ptr<LocalStore> storeFor(fw::Ref& ref, const std::string& orgId);

}  // namespace app
