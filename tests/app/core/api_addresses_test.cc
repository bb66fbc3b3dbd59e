/*
 * Checks how one configured server address becomes the origin, the HTTP API base and the WebSocket
 * base, and which addresses are turned away. An accepted address goes through the constructor and
 * the three getters, while a refused one must make that constructor throw std::invalid_argument.
 * The static originOf is checked apart, because it takes whole addresses that may carry a path.
 * The tests share no state.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/api/api_addresses.h"

namespace {

TEST(ApiAddressesTest, OneServerAddressGivesTheOriginTheApiBaseAndTheSocketAddress) {
  struct Case {
    std::string server;
    std::string origin;
    std::string apiBase;
    std::string webSocketBase;
  };
  const Case cases[] = {
      {"https://api.kavri.example", "https://api.kavri.example", "https://api.kavri.example/api/v1",
       "wss://api.kavri.example/api/v1"},
      {"https://api.kavri.example/", "https://api.kavri.example", "https://api.kavri.example/api/v1",
       "wss://api.kavri.example/api/v1"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080", "http://127.0.0.1:8080/api/v1", "ws://127.0.0.1:8080/api/v1"},
      {"http://127.0.0.1:8080//", "http://127.0.0.1:8080", "http://127.0.0.1:8080/api/v1",
       "ws://127.0.0.1:8080/api/v1"},
      {"https://fleet.example.com:8443", "https://fleet.example.com:8443", "https://fleet.example.com:8443/api/v1",
       "wss://fleet.example.com:8443/api/v1"},
      {"http://10.0.0.5/", "http://10.0.0.5", "http://10.0.0.5/api/v1", "ws://10.0.0.5/api/v1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    const app::ApiAddresses addresses(c.server);
    EXPECT_EQ(addresses.origin(), c.origin);
    EXPECT_EQ(addresses.apiBase(), c.apiBase);
    EXPECT_EQ(addresses.webSocketBase(), c.webSocketBase);
  }
}

TEST(ApiAddressesTest, AnAddressWithoutAnythingButSlashesIsRefused) {
  for (const std::string server : {"", "/", "///"}) {
    SCOPED_TRACE(server);
    EXPECT_THROW(app::ApiAddresses{server}, std::invalid_argument);
  }
}

// An address with a path would put "/api/v1" after it: every request would miss.
TEST(ApiAddressesTest, AnAddressThatCarriesAPathIsRefusedInWords) {
  for (const std::string server :
       {"http://127.0.0.1:8080/api/v1", "https://api.kavri.example/api/v1/", "https://h.example/base"}) {
    SCOPED_TRACE(server);
    try {
      const app::ApiAddresses addresses(server);
      ADD_FAILURE() << "accepted, API base " << addresses.apiBase();
    } catch (const std::invalid_argument& e) {
      // An empty address throws the same exception type, so only the wording shows that the path
      // was the reason.
      EXPECT_NE(std::string(e.what()).find("carries the path"), std::string::npos) << e.what();
    }
  }
}

TEST(ApiAddressesTest, TheOriginOfAnAddressKeepsSchemeHostAndANamedPort) {
  // A named port stays even when it is the scheme's default, as 443 is for https. Text without an
  // origin gives an empty string here, not an exception.
  const std::pair<std::string, std::string> cases[] = {
      {"https://api.example.test:8443/api/v1", "https://api.example.test:8443"},
      {"https://host.example:443/api/v1", "https://host.example:443"},
      {"https://host.example/base/", "https://host.example"},
      {"not an address", ""},
      {"", ""},
  };
  for (const auto& [address, origin] : cases) EXPECT_EQ(app::ApiAddresses::originOf(address), origin) << address;
}

}  // namespace
