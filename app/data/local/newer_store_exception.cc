/*
 * Composes the message before `path` moves into its member. `knownVersion` survives only in that
 * text, while the path and stored version remain readable through accessors.
 */
#include "data/local/newer_store_exception.h"

namespace app {

NewerStoreException::NewerStoreException(std::string path, std::int64_t storedVersion, std::int64_t knownVersion)
    : std::runtime_error("the local store comes from a newer version of the application (schema version " +
                         std::to_string(storedVersion) + ", this version knows up to " + std::to_string(knownVersion) +
                         "); it was left unchanged and is not used: " + path),
      path_(std::move(path)),
      storedVersion_(storedVersion) {}

}  // namespace app
