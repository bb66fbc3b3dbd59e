/*
 * Runs LocalStoreKey::readOrCreate against a secret store reached through a messenger and checks
 * both the key it returns and the calls it makes. A good key is returned after one read; otherwise
 * a new key is written and read back before it is used. A store that refuses, or does not give
 * back what was written, has to end in an exception, never in a key that would be lost.
 */
#include <async/run_sync.h>
#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <gtest/gtest.h>
#include <support/fake_secret_store.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/local/local_store_key.h"
#include "data/local/store_cipher.h"

namespace {

using app::LocalStoreKey;
using app::StoreCipher;

const std::string kName = "ruruzidi_local_store_key_v1";
const std::string kValid = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(LocalStoreKey, KeepsAWellFormedKeyAndReplacesAMissingOrMalformedOne) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    bool kept;
  };
  // Each malformed value breaks one rule: the last one is still 64 characters long, so only its
  // quote can be the reason for refusing it, and the upper case one has the right length too.
  const std::vector<Case> cases = {
      {"well formed", kValid, true},
      {"absent", std::nullopt, false},
      {"empty", std::string(), false},
      {"upper case", std::string(64, 'A'), false},
      {"too short", kValid.substr(1), false},
      {"with a quote", kValid.substr(1) + "'", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Messenger messenger;
    testsupport::FakeSecretStore secrets(messenger);
    // The absent case leaves the name out of the store altogether, which differs from the empty
    // case, where an entry exists and holds no characters.
    if (c.stored) secrets.values[kName] = *c.stored;
    const std::string key = fw::runSync(LocalStoreKey::readOrCreate(fw::SecretStorageClient(messenger)));
    EXPECT_TRUE(StoreCipher::isValidKey(key));
    EXPECT_EQ(secrets.values.at(kName), key);
    if (c.kept) {
      EXPECT_EQ(key, *c.stored);
      EXPECT_EQ(secrets.calls, (std::vector<std::string>{"read " + kName}));
    } else {
      // The second read confirms that the store really kept the new key.
      EXPECT_EQ(secrets.calls, (std::vector<std::string>{"read " + kName, "write " + kName, "read " + kName}));
    }
  }
}

TEST(LocalStoreKey, AStoreThatCannotBeReadIsNotAMissingKey) {
  engine::Messenger messenger;
  testsupport::FakeSecretStore secrets(messenger);
  secrets.values[kName] = kValid;
  secrets.refuseAll = true;
  EXPECT_ANY_THROW(fw::runSync(LocalStoreKey::readOrCreate(fw::SecretStorageClient(messenger))));
  // One read and no write: taking the refusal for a missing key would overwrite the good key, and
  // data encrypted with it could no longer be opened.
  EXPECT_EQ(secrets.calls, (std::vector<std::string>{"read " + kName}));
  EXPECT_EQ(secrets.values.at(kName), kValid);
}

// A secret store that keeps nothing, or keeps something else than was written.
TEST(LocalStoreKey, AKeyThatCannotBeSavedFailsTheOpening) {
  struct Case {
    const char* name;
    bool refuseWrite;
    std::optional<std::string> readBack;
  };
  const std::vector<Case> cases = {
      {"write refused", true, std::nullopt},
      {"nothing kept", false, std::nullopt},
      {"something else kept", false, std::string("not a key")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Messenger messenger;
    int reads = 0;
    messenger.setMethodHandler(engine::channels::kSecretStorage,
                               [&](const std::string& method, const nlohmann::json&, engine::MethodReply reply) {
                                 if (method == "write") {
                                   if (c.refuseWrite) return reply.error("write-failed", "keyring locked");
                                   return reply.success();
                                 }
                                 // The first read sees a count of 0 and falls through to null, so
                                 // a key gets created; from the second read on, the case's
                                 // read-back value is given, or null again if it has none.
                                 if (method == "read" && reads++ > 0 && c.readBack) return reply.success(*c.readBack);
                                 reply.success(nullptr);
                               });
    try {
      fw::runSync(LocalStoreKey::readOrCreate(fw::SecretStorageClient(messenger)));
      FAIL() << "a key was used that could not be saved";
    } catch (const std::logic_error& e) {
      // All three cases end in the same message, whether the write itself fails or only the read
      // after it shows the loss.
      EXPECT_STREQ(e.what(), "local store key could not be saved");
    }
  }
}

}  // namespace
