#pragma once

#include <string>

namespace app {

// The backend's addresses as one server address gives them: its origin (scheme, host and
// any port), the REST base under "/api/v1" and the WebSocket form of that base ("https"
// read as "wss", "http" as "ws"). Built once, so that no caller parses them back out of
// another address.
class ApiAddresses {
 public:
  // The server address with its scheme and without "/api/v1"; trailing slashes do not
  // count. An empty one is std::invalid_argument.
  explicit ApiAddresses(std::string serverAddress);

  const std::string& origin() const { return origin_; }
  const std::string& apiBase() const { return apiBase_; }
  const std::string& webSocketBase() const { return webSocketBase_; }

  // Scheme, "://", host and the port when the address names one; empty when the address
  // does not parse or has no host.
  static std::string originOf(const std::string& address);

  bool operator==(const ApiAddresses&) const = default;

 private:
  std::string origin_;
  std::string apiBase_;
  std::string webSocketBase_;
};

}  // namespace app
