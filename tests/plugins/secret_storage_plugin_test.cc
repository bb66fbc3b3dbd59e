/*
 * Checks that secrets written through the plugin's channel come back unchanged, are listed
 * together, and can be replaced and deleted. Each call goes through a harness that registers the
 * plugin, and on to a real keyring, so entries would outlive a test; the fixture therefore empties
 * the plugin's store before and after each one. Successful writes and deletions answer null, as
 * does reading an unknown key. Two tests look at the limits: entries of another application stay
 * untouched, and malformed calls are refused without storing anything.
 */
#include <engine/plugin_channels.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <secret_storage_plugin.h>

#include <map>
#include <string>
#include <vector>

#include "plugins/plugin_harness.h"

// Against the real Secret Service of the test session (an unlocked throwaway keyring).
namespace {

using nlohmann::json;

class SecretStoragePluginTest : public ::testing::Test {
 protected:
  // An assertion, not an expectation: entries left by an interrupted run would falsify every
  // listing, so the test body does not run if the store cannot be emptied.
  void SetUp() override { ASSERT_EQ(call("deleteAll", json::object()), json(nullptr)); }
  void TearDown() override { call("deleteAll", json::object()); }

  json call(const std::string& method, json arguments) {
    return harness_.callForValue(engine::channels::kSecretStorage, method, std::move(arguments));
  }
  engine::ChannelError callForError(const std::string& method, json arguments) {
    return harness_.callForError(engine::channels::kSecretStorage, method, std::move(arguments));
  }
  // Adds the key to a failure message, which tells apart the writes made in a loop.
  void write(const std::string& key, const std::string& value) {
    EXPECT_EQ(call("write", {{"key", key}, {"value", value}}), json(nullptr)) << key;
  }
  json read(const std::string& key) { return call("read", {{"key", key}}); }

  PluginHarness harness_{"SecretStoragePlugin", secret_storage_plugin_register_with_registrar};
};

TEST_F(SecretStoragePluginTest, WrittenValuesReadBackExactlyAndAllAreListed) {
  const std::map<std::string, std::string> values = {
      {"ruruzidi_access_token", "eyJhbGciOiJIUzI1NiJ9.payload.signature"},
      {"arabic", "كلمة المرور السرية"},
      {"french", "Élève à Noël : ça coûte 5 € œuvre"},
      {"empty", ""},
      {"multi line", "first line\nsecond line\twith tab"},
      {"clé é", "a key with accents and a space"},
  };
  // All values are written before the first is read, so a write that disturbed another key's entry
  // would show up.
  for (const auto& [key, value] : values) write(key, value);
  for (const auto& [key, value] : values) EXPECT_EQ(read(key), json(value)) << key;

  // The listing is one object from key to value. Comparing it whole also catches entries that
  // should not be there.
  json expected = json::object();
  for (const auto& [key, value] : values) expected[key] = value;
  EXPECT_EQ(call("readAll", json::object()), expected);
}

TEST_F(SecretStoragePluginTest, WritingAgainReplacesTheValue) {
  write("language", "fr");
  write("language", "ar");
  EXPECT_EQ(read("language"), json("ar"));
  // Exactly one entry proves that the second write replaced the first and did not add an item
  // beside it.
  EXPECT_EQ(call("readAll", json::object()), json({{"language", "ar"}}));
}

TEST_F(SecretStoragePluginTest, MissingKeyReadsAsNullNotAsAnError) {
  write("present", "x");
  EXPECT_EQ(read("absent"), json(nullptr));
  EXPECT_EQ(read("presen"), json(nullptr));  // no prefix matching
  EXPECT_EQ(read("present"), json("x"));
}

TEST_F(SecretStoragePluginTest, DeleteRemovesOnlyItsKeyAndAMissingKeyIsFine) {
  write("a", "1");
  write("b", "2");
  EXPECT_EQ(call("delete", {{"key", "a"}}), json(nullptr));
  EXPECT_EQ(read("a"), json(nullptr));
  EXPECT_EQ(read("b"), json("2"));
  // Deleting the same key twice, or one that never existed, gives the same null as a real
  // deletion, so callers need not check first.
  EXPECT_EQ(call("delete", {{"key", "a"}}), json(nullptr));
  EXPECT_EQ(call("delete", {{"key", "never-written"}}), json(nullptr));
  EXPECT_EQ(call("readAll", json::object()), json({{"b", "2"}}));
}

TEST_F(SecretStoragePluginTest, DeleteAllEmptiesTheListing) {
  write("one", "1");
  write("two", "2");
  write("three", "3");
  ASSERT_EQ(call("readAll", json::object()).size(), 3u);
  EXPECT_EQ(call("deleteAll", json::object()), json(nullptr));
  EXPECT_EQ(call("readAll", json::object()), json::object());
  // Read separately, because an empty listing alone would not show that a direct lookup finds
  // nothing either.
  EXPECT_EQ(read("two"), json(nullptr));
}

// Items of other applications share the keyring: the listing and deleteAll leave them be.
TEST_F(SecretStoragePluginTest, ItemsOfAnotherSchemaAreNeitherListedNorDeleted) {
  // With SECRET_SCHEMA_NONE libsecret also matches items by the schema's name, so this name is
  // what sets the item apart from the plugin's. The entry with a null name ends the attribute
  // list.
  static const SecretSchema kOther = {"com.example.Other",
                                      SECRET_SCHEMA_NONE,
                                      {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  GError* error = nullptr;
  // Stored directly through libsecret, past the plugin. The attribute pairs are variable arguments
  // and must end with nullptr.
  ASSERT_TRUE(secret_password_store_sync(&kOther, SECRET_COLLECTION_DEFAULT, "other", "foreign", nullptr, &error,
                                         "key", "shared", nullptr))
      << (error ? error->message : "");
  write("mine", "own");

  EXPECT_EQ(call("readAll", json::object()), json({{"mine", "own"}}));
  EXPECT_EQ(read("shared"), json(nullptr));
  EXPECT_EQ(call("deleteAll", json::object()), json(nullptr));
  // Gives null if the item is gone, which EXPECT_STREQ reports as a failure without crashing. The
  // string belongs to the caller and is released with libsecret's own function, which wipes it
  // first.
  gchar* foreign = secret_password_lookup_sync(&kOther, nullptr, &error, "key", "shared", nullptr);
  EXPECT_STREQ(foreign, "foreign");
  secret_password_free(foreign);
  // Removed by hand, because the deleteAll in TearDown leaves items of this schema in the keyring.
  secret_password_clear_sync(&kOther, nullptr, nullptr, "key", "shared", nullptr);
}

TEST_F(SecretStoragePluginTest, IllFormedArgumentsAreRefusedAndStoreNothing) {
  struct Case {
    const char* method;
    json arguments;
  };
  // Covers missing fields, values of the wrong type and arguments that are no object at all. The
  // bytes ff fe are not valid UTF-8. The key of length 5 holds a zero byte after the k: passed on
  // as a C string it would be cut to "k" and name a different entry.
  const std::vector<Case> cases = {
      {"read", json::object()},
      {"read", {{"key", 5}}},
      {"read", {{"key", nullptr}}},
      {"read", {{"key", ""}}},
      {"read", json::array({"key"})},
      {"read", nullptr},
      {"read", "key"},
      {"write", {{"key", "k"}}},
      {"write", {{"value", "v"}}},
      {"write", {{"key", "k"}, {"value", 5}}},
      {"write", {{"key", "k"}, {"value", nullptr}}},
      {"write", {{"key", json::array()}, {"value", "v"}}},
      {"write", {{"key", "k"}, {"value", "\xff\xfe not text"}}},
      {"write", {{"key", std::string("k\0cut", 5)}, {"value", "v"}}},
      {"delete", json::object()},
      {"delete", {{"key", true}}},
  };
  for (const auto& c : cases) {
    auto error = callForError(c.method, c.arguments);
    // The arguments are dumped with the replace handler, since one case holds invalid UTF-8 and a
    // plain dump() would throw.
    EXPECT_EQ(error.code(), "bad-arguments") << c.method << " " << c.arguments.dump(-1, ' ', false,
                                                                                     json::error_handler_t::replace);
    EXPECT_FALSE(error.message().empty());
  }
  // Several refused writes carried a usable key or value, so the empty listing shows that none was
  // stored in part.
  EXPECT_EQ(call("readAll", json::object()), json::object());
}

TEST_F(SecretStoragePluginTest, UnknownMethodIsNotImplemented) {
  // A method the plugin does not know gets its own code, distinct from the bad-arguments of a
  // known method called wrongly.
  EXPECT_EQ(callForError("readEverything", json::object()).code(), engine::kNotImplementedCode);
}

}  // namespace
