#pragma once

#include <state/provider.h>

#include <memory>
#include <optional>
#include <string>

#include "data/crm/crm_repository.h"

namespace app {

// The signed-in user's id, trimmed; none while "me" loads, after it failed, or when the
// id is empty.
extern const fw::Provider<std::optional<std::string>> crmMyIdProvider;

// The REST repository, or the local-first one over it while the offline store is open.
// The local-first one reads the user's id when it needs it (a read, not a watch: a new id
// does not rebuild the repository).
extern const fw::Provider<std::shared_ptr<const CrmRepository>> crmRepositoryProvider;

}  // namespace app
