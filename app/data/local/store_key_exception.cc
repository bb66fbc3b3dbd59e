/*
 * Composes the message from path first, because path_ then moves it away.
 */
#include "data/local/store_key_exception.h"

namespace app {

StoreKeyException::StoreKeyException(std::string path)
    : std::runtime_error("StoreKeyException: " + path + " cannot be decrypted with this key"), path_(std::move(path)) {}

}  // namespace app
