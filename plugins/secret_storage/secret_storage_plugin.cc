#include "secret_storage_plugin.h"

#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <libsecret/secret.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

// The application's text values in the desktop's Secret Service, one item per key under
// one schema. Every call is asynchronous and answers from libsecret's callback, so the
// main loop never waits on the keyring. Values are never logged.

namespace {

using nlohmann::json;

constexpr const char* kBadArgumentsCode = "bad-arguments";
constexpr const char* kUnavailableCode = "secret-store-unavailable";
constexpr const char* kKeyAttribute = "key";
constexpr const char* kLabelPrefix = "TOLBRENN: ";

const SecretSchema kSchema = {
    "com.tolbrenn.gps.operations.Secret",
    SECRET_SCHEMA_NONE,
    {{kKeyAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

bool isText(const std::string& s) { return g_utf8_validate(s.data(), static_cast<gssize>(s.size()), nullptr); }

// The string argument `name`, refused with "bad-arguments" when it is missing, not a
// string, empty, or not UTF-8 text (libsecret's D-Bus messages carry only text).
std::string textArgument(const json& arguments, const char* name, bool mayBeEmpty) {
  if (!arguments.is_object()) throw engine::ChannelError(kBadArgumentsCode, "the arguments must be an object");
  auto it = arguments.find(name);
  if (it == arguments.end() || !it->is_string())
    throw engine::ChannelError(kBadArgumentsCode, std::string("\"") + name + "\" must be a string");
  const auto& value = it->get_ref<const std::string&>();
  if (!mayBeEmpty && value.empty())
    throw engine::ChannelError(kBadArgumentsCode, std::string("\"") + name + "\" must not be empty");
  if (!isText(value))
    throw engine::ChannelError(kBadArgumentsCode, std::string("\"") + name + "\" must be UTF-8 text");
  return value;
}

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;

Attributes attributesFor(const std::string* key) {
  Attributes attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  if (key) g_hash_table_insert(attributes.get(), g_strdup(kKeyAttribute), g_strdup(key->c_str()));
  return attributes;
}

// The reply travels through libsecret's user data; each callback takes it back.
gpointer toUserData(const engine::MethodReply& reply) { return new engine::MethodReply(reply); }
std::unique_ptr<engine::MethodReply> fromUserData(gpointer data) {
  return std::unique_ptr<engine::MethodReply>(static_cast<engine::MethodReply*>(data));
}

void replyUnavailable(const engine::MethodReply& reply, GError* error) {
  reply.error(kUnavailableCode, error && error->message ? error->message : "the secret store failed");
  if (error) g_error_free(error);
}

// ---------------------------------------------------------------------------------------
void onLookup(GObject*, GAsyncResult* result, gpointer data) {
  auto reply = fromUserData(data);
  GError* error = nullptr;
  gchar* value = secret_password_lookup_finish(result, &error);
  if (error) return replyUnavailable(*reply, error);
  if (!value) return reply->success(nullptr);
  json answer = std::string(value);
  secret_password_free(value);
  reply->success(std::move(answer));
}

void readValue(const json& arguments, const engine::MethodReply& reply) {
  const std::string key = textArgument(arguments, "key", false);
  auto attributes = attributesFor(&key);
  secret_password_lookupv(&kSchema, attributes.get(), nullptr, onLookup, toUserData(reply));
}

void onStored(GObject*, GAsyncResult* result, gpointer data) {
  auto reply = fromUserData(data);
  GError* error = nullptr;
  if (!secret_password_store_finish(result, &error)) {
    if (!error) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "the secret store refused the value");
    return replyUnavailable(*reply, error);
  }
  reply->success(nullptr);
}

void writeValue(const json& arguments, const engine::MethodReply& reply) {
  const std::string key = textArgument(arguments, "key", false);
  const std::string value = textArgument(arguments, "value", true);
  auto attributes = attributesFor(&key);
  const std::string label = kLabelPrefix + key;
  secret_password_storev(&kSchema, attributes.get(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr,
                         onStored, toUserData(reply));
}

// Clearing answers FALSE without an error when nothing matched: a missing key is no failure.
void onCleared(GObject*, GAsyncResult* result, gpointer data) {
  auto reply = fromUserData(data);
  GError* error = nullptr;
  secret_password_clear_finish(result, &error);
  if (error) return replyUnavailable(*reply, error);
  reply->success(nullptr);
}

void deleteValue(const json& arguments, const engine::MethodReply& reply) {
  const std::string key = textArgument(arguments, "key", false);
  auto attributes = attributesFor(&key);
  secret_password_clearv(&kSchema, attributes.get(), nullptr, onCleared, toUserData(reply));
}

void deleteAll(const engine::MethodReply& reply) {
  // libsecret adds the schema name to the attributes, so only this application's items match.
  auto attributes = attributesFor(nullptr);
  secret_password_clearv(&kSchema, attributes.get(), nullptr, onCleared, toUserData(reply));
}

// ---------------------------------------------------------------------------------------
// One listing: the items whose secret the search could not load are fetched one by one,
// and the answer goes once the last of them is in (or at the first failure).
struct Listing {
  explicit Listing(engine::MethodReply r) : reply(std::move(r)) {}
  engine::MethodReply reply;
  json values = json::object();
  int pending = 0;
  bool failed = false;

  void finishOne() {
    if (--pending == 0 && !failed) reply.success(std::move(values));
  }
};

struct PendingItem {
  std::shared_ptr<Listing> listing;
  std::string key;
};

std::string itemKey(SecretRetrievable* item) {
  GHashTable* attributes = secret_retrievable_get_attributes(item);
  if (!attributes) return {};
  const auto* key = static_cast<const char*>(g_hash_table_lookup(attributes, kKeyAttribute));
  std::string out = key ? key : "";
  g_hash_table_unref(attributes);
  return out;
}

// Takes the value when it is text; an item that another program stored as bytes is left
// out of the listing rather than handed on as garbled text.
void addValue(Listing& listing, const std::string& key, SecretValue* value) {
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  if (bytes && g_utf8_validate(bytes, static_cast<gssize>(length), nullptr))
    listing.values[key] = std::string(bytes, length);
  else
    g_warning("secret storage: the item under \"%s\" holds no text; left out of the listing", key.c_str());
}

void onRetrieved(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingItem> pending(static_cast<PendingItem*>(data));
  Listing& listing = *pending->listing;
  GError* error = nullptr;
  SecretValue* value = secret_retrievable_retrieve_secret_finish(SECRET_RETRIEVABLE(source), result, &error);
  if (error) {
    if (!listing.failed) {
      listing.failed = true;
      replyUnavailable(listing.reply, error);
    } else {
      g_error_free(error);
    }
  } else if (value) {
    addValue(listing, pending->key, value);
  }
  if (value) secret_value_unref(value);
  listing.finishOne();
}

void onSearched(GObject*, GAsyncResult* result, gpointer data) {
  auto reply = fromUserData(data);
  GError* error = nullptr;
  GList* items = secret_password_search_finish(result, &error);
  if (error) return replyUnavailable(*reply, error);
  auto listing = std::make_shared<Listing>(*reply);
  listing->pending = 1;  // held until every item below is under way
  for (GList* l = items; l; l = l->next) {
    auto* item = SECRET_RETRIEVABLE(l->data);
    std::string key = itemKey(item);
    if (key.empty()) continue;
    // Items of the Secret Service come with their secret loaded by the search.
    if (SECRET_IS_ITEM(item)) {
      if (SecretValue* loaded = secret_item_get_secret(SECRET_ITEM(item))) {
        addValue(*listing, key, loaded);
        secret_value_unref(loaded);
        continue;
      }
    }
    ++listing->pending;
    secret_retrievable_retrieve_secret(item, nullptr, onRetrieved, new PendingItem{listing, std::move(key)});
  }
  g_list_free_full(items, g_object_unref);
  listing->finishOne();
}

void readAll(const engine::MethodReply& reply) {
  auto attributes = attributesFor(nullptr);
  const auto flags =
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS);
  secret_password_searchv(&kSchema, attributes.get(), flags, nullptr, onSearched, toUserData(reply));
}

// ---------------------------------------------------------------------------------------
void handle(const std::string& method, const json& arguments, const engine::MethodReply& reply) {
  try {
    if (method == "read") return readValue(arguments, reply);
    if (method == "write") return writeValue(arguments, reply);
    if (method == "delete") return deleteValue(arguments, reply);
    if (method == "readAll") return readAll(reply);
    if (method == "deleteAll") return deleteAll(reply);
    reply.notImplemented();
  } catch (const engine::ChannelError& e) {
    reply.error(e);
  }
}

}  // namespace

void secret_storage_plugin_register_with_registrar(EnginePluginRegistrar* registrar) {
  engine_plugin_registrar_get_messenger(registrar).setMethodHandler(
      engine::channels::kSecretStorage,
      [](const std::string& method, const json& arguments, engine::MethodReply reply) {
        handle(method, arguments, reply);
      });
}
