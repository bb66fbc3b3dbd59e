#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "json/json.h"

namespace fw {
class ProviderContainer;
}

namespace app {
class AppDatabase;
}

// The saved copies of reads, kept in the offline store's meta table as {"at": the time in
// UTC, "data": the body as received}, one entry a meta key, that the office, the
// supplier directory and the chat's list give back when the server cannot be reached.
// With no store open nothing is kept. A store that fails is logged under `logPrefix` and
// counts as no copy.
namespace app::office {

// The open offline store of the container, or none.
std::shared_ptr<AppDatabase> officeStoreOf(fw::ProviderContainer* container, const char* logPrefix);

// Keeps `data` under `metaKey`, dated now.
fw::Task<void> rememberCopy(fw::ProviderContainer* container, std::string metaKey, fw::Json data,
                            const char* logPrefix);

// The copy under `metaKey` and its local time (now when it has none that reads); none
// without a store, an entry, or one that is no JSON object.
fw::Task<std::optional<std::pair<fw::Json, Glib::DateTime>>> recallCopy(fw::ProviderContainer* container,
                                                                        std::string metaKey, const char* logPrefix);

// Runs `request`; its answer is kept and given with no time. When it fails for want of a
// connection the copy is given with its time; without one, and for every other failure,
// the failure passes on.
fw::Task<std::pair<fw::Json, std::optional<Glib::DateTime>>> readThroughCopy(fw::ProviderContainer* container,
                                                                             std::string metaKey,
                                                                             fw::Task<fw::Json> request,
                                                                             const char* logPrefix);

}  // namespace app::office
