/*
 * Composes the message while path is still whole; path_ is initialised after the base class.
 */
#include "data/local/store_not_encrypted_exception.h"

namespace app {

StoreNotEncryptedException::StoreNotEncryptedException(std::string path)
    : std::runtime_error("local store is not encrypted yet; it is not used until its encryption succeeds: " + path),
      path_(std::move(path)) {}

}  // namespace app
