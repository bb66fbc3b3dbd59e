/*
 * Reads, writes and deletes text values by key through the secret storage channel. Each method is
 * one request and nothing is cached, so every read asks the service again. Errors from the channel
 * reach the caller as exceptions.
 */
#include "channels/secret_storage_client.h"

#include <engine/plugin_channels.h>

#include <stdexcept>

namespace fw {

SecretStorageClient::SecretStorageClient(engine::Messenger& messenger)
    : channel_(messenger, engine::channels::kSecretStorage) {}

Task<std::optional<std::string>> SecretStorageClient::read(std::string key) const {
  // Arguments are built before the await: GCC 12 mishandles braced JSON inside co_await.
  nlohmann::json args = nlohmann::json::object();
  args["key"] = std::move(key);
  auto value = co_await channel_.invoke("read", std::move(args));
  // Null means no value for the key and stays distinct from a stored empty string, which comes
  // back as an empty text.
  if (value.is_null()) co_return std::nullopt;
  if (!value.is_string()) throw std::runtime_error("secret store answered a value that is not text");
  co_return value.get<std::string>();
}

Task<void> SecretStorageClient::write(std::string key, std::string value) const {
  nlohmann::json args = nlohmann::json::object();
  args["key"] = std::move(key);
  args["value"] = std::move(value);
  // The answer is ignored: a failure arrives as an exception out of the await, so returning
  // normally is the sign of success.
  co_await channel_.invoke("write", std::move(args));
}

Task<void> SecretStorageClient::remove(std::string key) const {
  nlohmann::json args = nlohmann::json::object();
  args["key"] = std::move(key);
  co_await channel_.invoke("delete", std::move(args));
}

Task<std::map<std::string, std::string>> SecretStorageClient::readAll() const {
  auto all = co_await channel_.invoke("readAll");
  std::map<std::string, std::string> out;
  if (!all.is_object()) throw std::runtime_error("secret store answered a listing that is not an object");
  // An entry that is not text is left out, where read() would throw for it, so one odd value does
  // not hide the others. The map gives the keys in sorted order.
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it.value().is_string()) out.emplace(it.key(), it.value().get<std::string>());
  co_return out;
}

Task<void> SecretStorageClient::removeAll() const { co_await channel_.invoke("deleteAll"); }

}  // namespace fw
