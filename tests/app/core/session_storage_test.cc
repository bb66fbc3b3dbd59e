/*
 * Checks how SessionStorage maps its calls onto secret storage: the key names, the text form of
 * flags, what clearing removes and how failures surface. The calls go through a messenger to a
 * fake store, which keeps the values and a log of the calls, so tests can look at both or plant
 * values directly. Each call is asynchronous and is run to its end before the next one starts.
 */
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <support/fake_secret_store.h>

#include "base/session/session_storage.h"

using app::SessionStorage;

class SessionStorageTest : public ::testing::Test {
 protected:
  // The order of the members matters: the fake store and the storage client are both built on this
  // messenger, so it has to exist first and go last.
  engine::Messenger messenger;
  testsupport::FakeSecretStore store{messenger};
  SessionStorage session{fw::SecretStorageClient(messenger)};
};

TEST_F(SessionStorageTest, KeysAreTheFixedNames) {
  // The names are spelled out below instead of taken from the constants, because values already
  // stored on a user's machine are found only under these exact names. Flags are written as 0 and
  // 1.
  fw::runSync(session.saveSession("acc", "ref"));
  fw::runSync(session.saveOrg("org-1"));
  fw::runSync(session.saveLanguage("fr"));
  fw::runSync(session.saveOfflineIdentity("{\"id\":1}"));
  fw::runSync(session.saveLocalFirstEnabled(false));
  fw::runSync(session.saveTrackingEnabled(true));
  fw::runSync(session.saveBiometricEnabled(false));
  fw::runSync(session.saveAssistantRoute("/map"));
  EXPECT_EQ(store.values, (std::map<std::string, std::string>{
                              {"ruruzidi_access_token", "acc"},
                              {"ruruzidi_refresh_token", "ref"},
                              {"ruruzidi_org_id", "org-1"},
                              {"ruruzidi_language", "fr"},
                              {"ruruzidi_offline_identity_v1", "{\"id\":1}"},
                              {"ruruzidi_local_first", "0"},
                              {"ruruzidi_driver_tracking", "1"},
                              {"ruruzidi_biometric_unlock", "0"},
                              {"ruruzidi_assistant_route", "/map"},
                          }));
  EXPECT_EQ(fw::runSync(session.readAccess()), "acc");
  EXPECT_EQ(fw::runSync(session.readRefresh()), "ref");
  EXPECT_EQ(fw::runSync(session.readOrg()), "org-1");
}

// One stored text and what the flags make of it; an empty optional stands for a key that is not
// there.
struct FlagCase {
  std::optional<std::string> stored;
  bool localFirst;  // also the biometric rule
  bool tracking;
};

TEST_F(SessionStorageTest, FlagRules) {
  // Local-first and biometric unlock are on unless the text is exactly 0, and tracking is off
  // unless it is exactly 1. So the word false leaves local-first on, and the word true does not
  // switch tracking on.
  const FlagCase cases[] = {
      {std::nullopt, true, false}, {"0", false, false}, {"1", true, true},
      {"false", true, false},      {"", true, false},   {"true", true, false},
  };
  for (const auto& c : cases) {
    // Needed for the case without a value, which must not see what an earlier case stored.
    store.values.clear();
    if (c.stored) {
      store.values[SessionStorage::kLocalFirst] = *c.stored;
      store.values[SessionStorage::kBiometricUnlock] = *c.stored;
      store.values[SessionStorage::kDriverTracking] = *c.stored;
    }
    SCOPED_TRACE(c.stored.value_or("<absent>"));
    EXPECT_EQ(fw::runSync(session.readLocalFirstEnabled()), c.localFirst);
    EXPECT_EQ(fw::runSync(session.readBiometricEnabled()), c.localFirst);
    EXPECT_EQ(fw::runSync(session.readTrackingEnabled()), c.tracking);
  }
}

TEST_F(SessionStorageTest, ClearDeletesExactlyItsSixKeysInOrder) {
  // Fills the ten known keys and a foreign one, so the check shows what is kept as well as what
  // goes: six are deleted and five stay, among them the language and the device's own settings.
  for (const char* key : {SessionStorage::kAccessToken, SessionStorage::kRefreshToken, SessionStorage::kOrgId,
                          SessionStorage::kLanguage, SessionStorage::kOfflineIdentity, SessionStorage::kLocalFirst,
                          SessionStorage::kDriverTracking, SessionStorage::kBiometricUnlock,
                          SessionStorage::kAssistantRoute, SessionStorage::kTalkChannelId, "other_key"})
    store.values[key] = "0";
  // Starts the log afresh, so that it holds the calls of clear() alone and their order can be
  // compared.
  store.calls.clear();
  fw::runSync(session.clear());
  EXPECT_EQ(store.calls, (std::vector<std::string>{
                             "delete ruruzidi_access_token", "delete ruruzidi_refresh_token",
                             "delete ruruzidi_org_id", "delete ruruzidi_talk_channel_id_v2",
                             "delete ruruzidi_driver_tracking", "delete ruruzidi_offline_identity_v1"}));
  EXPECT_EQ(store.values, (std::map<std::string, std::string>{{"ruruzidi_language", "0"},
                                                               {"ruruzidi_local_first", "0"},
                                                               {"ruruzidi_biometric_unlock", "0"},
                                                               {"ruruzidi_assistant_route", "0"},
                                                               {"other_key", "0"}}));
}

// Taking a route reads it and then deletes it, so a second call finds nothing and the same route
// is not opened twice.
TEST_F(SessionStorageTest, TakeAssistantRouteReadsOnce) {
  fw::runSync(session.saveAssistantRoute("/more/sync"));
  EXPECT_EQ(fw::runSync(session.takeAssistantRoute()), "/more/sync");
  EXPECT_EQ(fw::runSync(session.takeAssistantRoute()), std::nullopt);

  // An empty route counts as none. The log shows a single read and no delete, so the key stays in
  // place.
  store.values[SessionStorage::kAssistantRoute] = "";
  store.calls.clear();
  EXPECT_EQ(fw::runSync(session.takeAssistantRoute()), std::nullopt);
  EXPECT_EQ(store.values.count(SessionStorage::kAssistantRoute), 1u) << "an empty route is not deleted";
  EXPECT_EQ(store.calls, (std::vector<std::string>{"read ruruzidi_assistant_route"}));
}

TEST_F(SessionStorageTest, FailuresReachTheCaller) {
  // From here the store refuses each call. A failed read must not pass for a missing value:
  // readLocalFirstEnabled() throws instead of falling back to its default of true.
  store.refuseAll = true;
  EXPECT_THROW(fw::runSync(session.readLocalFirstEnabled()), engine::ChannelError);
  EXPECT_THROW(fw::runSync(session.readAccess()), engine::ChannelError);
  EXPECT_THROW(fw::runSync(session.clear()), engine::ChannelError);
  EXPECT_THROW(fw::runSync(session.saveSession("a", "b")), engine::ChannelError);
}

// Neither instance may keep a copy of its own: what one saves, the other must read from the shared
// store.
TEST_F(SessionStorageTest, TwoInstancesSeeTheSameValues) {
  SessionStorage other{fw::SecretStorageClient(messenger)};
  fw::runSync(session.saveLanguage("ar"));
  EXPECT_EQ(fw::runSync(other.readLanguage()), "ar");
}

TEST(SessionStorageWithoutPlugin, MissingPluginIsAnError) {
  // No fake store is attached to this messenger, so nothing answers the call.
  engine::Messenger bare;
  SessionStorage session{fw::SecretStorageClient(bare)};
  // The try block is there to look into the error, which EXPECT_THROW alone would not allow. If
  // the read returned normally, for instance with no language, FAIL() would end the test.
  try {
    fw::runSync(session.readLanguage());
    FAIL() << "expected a missing-plugin error";
  } catch (const engine::ChannelError& e) {
    EXPECT_TRUE(e.isMissingPlugin());
  }
}
