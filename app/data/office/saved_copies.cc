/*
 * Puts a copy in the local meta table behind a network read. readThroughCopy awaits the request
 * first; an answer goes through rememberCopy, and a connectivity failure turns to recallCopy with
 * the same key. Failures of the store are caught and logged in the helpers, so they neither
 * replace an answer that arrived nor hide the failure of the request.
 */
#include "data/office/saved_copies.h"

#include <json/json_members.h>
#include <json/json_text.h>
#include <log/debug_log.h>
#include <state/provider_container.h>

#include <nlohmann/json.hpp>

#include <exception>

#include "base/api/api_failure.h"
#include "base/time/iso_date_time.h"
#include "data/local/app_database.h"
#include "data/local/local_rows.h"
#include "data/local/store_time.h"
#include "data/sync/store_providers.h"

namespace app::office {

namespace {

// A time stored as ISO 8601 text, in local time; now when it does not read.
Glib::DateTime localTimeOr(const fw::Json& value) {
  if (std::optional<Glib::DateTime> at = parseIsoDateTime(fw::textOf(value))) return at->to_local();
  return Glib::DateTime::create_now_local();
}

}  // namespace

std::shared_ptr<AppDatabase> officeStoreOf(fw::ProviderContainer* container, const char* logPrefix) {
  try {
    return container->read(appDatabaseProvider);
  } catch (...) {
    fw::logFailure(logPrefix, "the offline store is not available", std::current_exception());
  }
  return nullptr;
}

// `logPrefix` and `container` are kept as bare pointers across suspension, so both must outlive
// the task; a string literal suits the prefix.
fw::Task<void> rememberCopy(fw::ProviderContainer* container, std::string metaKey, fw::Json data,
                            const char* logPrefix) {
  // The shared pointer stays in the coroutine frame, so the database lives through the awaited
  // write even if the container lets go of it.
  std::shared_ptr<AppDatabase> db = officeStoreOf(container, logPrefix);
  if (!db) co_return;
  try {
    const fw::Json entry{{"at", isoUtcText(storeNowMs())}, {"data", std::move(data)}};
    co_await LocalRows(*db).writeMeta(metaKey, entry.dump());
  } catch (...) {
    fw::logFailure(logPrefix, "the saved copy was not written", std::current_exception());
  }
}

fw::Task<std::optional<std::pair<fw::Json, Glib::DateTime>>> recallCopy(fw::ProviderContainer* container,
                                                                        std::string metaKey, const char* logPrefix) {
  std::shared_ptr<AppDatabase> db = officeStoreOf(container, logPrefix);
  if (!db) co_return std::nullopt;
  try {
    const std::optional<std::string> text = co_await LocalRows(*db).readMeta(metaKey);
    if (!text) co_return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so counts as no copy.
    fw::Json entry = fw::Json::parse(*text, nullptr, false);
    if (!entry.is_object()) co_return std::nullopt;
    co_return std::make_pair(fw::json::memberOrNull(entry, "data"), localTimeOr(fw::json::memberOrNull(entry, "at")));
  } catch (...) {
    fw::logFailure(logPrefix, "the saved copy did not read", std::current_exception());
  }
  co_return std::nullopt;
}

fw::Task<std::pair<fw::Json, std::optional<Glib::DateTime>>> readThroughCopy(fw::ProviderContainer* container,
                                                                             std::string metaKey,
                                                                             fw::Task<fw::Json> request,
                                                                             const char* logPrefix) {
  // The failure is carried out of the handler because a catch block may not contain co_await, and
  // the fallback below has to await the store.
  std::exception_ptr failure;
  try {
    fw::Json body = co_await std::move(request);
    // The body is copied into the by-value parameter, so it is still whole for the return below.
    co_await rememberCopy(container, metaKey, body, logPrefix);
    co_return std::make_pair(std::move(body), std::optional<Glib::DateTime>());
  } catch (...) {
    failure = std::current_exception();
  }
  if (!isConnectivityError(failure)) std::rethrow_exception(failure);
  std::optional<std::pair<fw::Json, Glib::DateTime>> copy = co_await recallCopy(container, metaKey, logPrefix);
  // Without a copy the caller sees the request's own failure, not one about the store.
  if (!copy) std::rethrow_exception(failure);
  co_return std::make_pair(std::move(copy->first), std::optional<Glib::DateTime>(std::move(copy->second)));
}

}  // namespace app::office
