/*
 * Ties each session value and setting to one key of the secret store and passes the store's tasks
 * on to the caller. Switches are written as "1" or "0" and read through two helpers that differ in
 * what a missing value means. Saving or clearing a session gathers one task per key and joins them
 * with whenAll, so no order between the keys may be relied on.
 */
#include "base/session/session_storage.h"

#include <async/when_all.h>

#include <vector>

namespace app {

namespace {

constexpr const char* kOn = "1";
constexpr const char* kOff = "0";

// Absent reads as on; only an explicit "0" turns the switch off.
fw::Task<bool> readDefaultOn(const fw::SecretStorageClient& store, const char* key) {
  // The store is a reference parameter, which the coroutine frame does not copy, so the
  // SessionStorage that owns it must outlive the returned task.
  auto value = co_await store.read(key);
  // An unexpected text such as "yes" reads as on here but as off in readDefaultOff.
  co_return !(value && *value == kOff);
}

// Absent reads as off; only an explicit "1" turns the switch on.
fw::Task<bool> readDefaultOff(const fw::SecretStorageClient& store, const char* key) {
  auto value = co_await store.read(key);
  co_return value && *value == kOn;
}

}  // namespace

SessionStorage::SessionStorage(fw::SecretStorageClient store) : store_(std::move(store)) {}

fw::Task<std::optional<std::string>> SessionStorage::readAccess() const { return store_.read(kAccessToken); }

fw::Task<std::optional<std::string>> SessionStorage::readRefresh() const { return store_.read(kRefreshToken); }

fw::Task<void> SessionStorage::saveSession(std::string access, std::string refresh) const {
  std::vector<fw::Task<void>> writes;
  writes.push_back(store_.write(kAccessToken, std::move(access)));
  writes.push_back(store_.write(kRefreshToken, std::move(refresh)));
  // The tokens are two separate entries, so the caller must await the joined task before counting
  // on the pair.
  return fw::whenAll(std::move(writes));
}

fw::Task<void> SessionStorage::clear() const {
  std::vector<fw::Task<void>> deletions;
  // The language, the local-first and biometric switches, the assistant route and the tracking
  // user are not listed and survive. With kDriverTracking gone, readTrackingEnabled falls back to
  // off.
  for (const char* key : {kAccessToken, kRefreshToken, kOrgId, kTalkChannelId, kDriverTracking, kOfflineIdentity})
    deletions.push_back(store_.remove(key));
  return fw::whenAll(std::move(deletions));
}

fw::Task<std::optional<std::string>> SessionStorage::readOrg() const { return store_.read(kOrgId); }
fw::Task<void> SessionStorage::saveOrg(std::string id) const { return store_.write(kOrgId, std::move(id)); }
fw::Task<void> SessionStorage::clearOrg() const { return store_.remove(kOrgId); }

fw::Task<std::optional<std::string>> SessionStorage::readLanguage() const { return store_.read(kLanguage); }
fw::Task<void> SessionStorage::saveLanguage(std::string code) const { return store_.write(kLanguage, std::move(code)); }

fw::Task<std::optional<std::string>> SessionStorage::readOfflineIdentity() const {
  return store_.read(kOfflineIdentity);
}
fw::Task<void> SessionStorage::saveOfflineIdentity(std::string json) const {
  return store_.write(kOfflineIdentity, std::move(json));
}
fw::Task<void> SessionStorage::clearOfflineIdentity() const { return store_.remove(kOfflineIdentity); }

fw::Task<bool> SessionStorage::readLocalFirstEnabled() const { return readDefaultOn(store_, kLocalFirst); }
fw::Task<void> SessionStorage::saveLocalFirstEnabled(bool on) const { return store_.write(kLocalFirst, on ? kOn : kOff); }

fw::Task<bool> SessionStorage::readTrackingEnabled() const { return readDefaultOff(store_, kDriverTracking); }
fw::Task<void> SessionStorage::saveTrackingEnabled(bool on) const {
  return store_.write(kDriverTracking, on ? kOn : kOff);
}

fw::Task<std::optional<std::string>> SessionStorage::readTrackingUser() const {
  return store_.read(kDriverTrackingUser);
}
fw::Task<void> SessionStorage::saveTrackingUser(std::string userId) const {
  // saveTrackingEnabled does not touch this entry, so the user has to be saved by a call of its
  // own.
  return store_.write(kDriverTrackingUser, std::move(userId));
}

fw::Task<bool> SessionStorage::readBiometricEnabled() const { return readDefaultOn(store_, kBiometricUnlock); }
fw::Task<void> SessionStorage::saveBiometricEnabled(bool on) const {
  return store_.write(kBiometricUnlock, on ? kOn : kOff);
}

fw::Task<void> SessionStorage::saveAssistantRoute(std::string route) const {
  return store_.write(kAssistantRoute, std::move(route));
}

fw::Task<std::optional<std::string>> SessionStorage::takeAssistantRoute() const {
  auto route = co_await store_.read(kAssistantRoute);
  // An empty route counts as none, and its entry is left in place.
  if (!route || route->empty()) co_return std::nullopt;
  // The removal is awaited before the route is handed over, so a later call does not get it again;
  // if the removal throws, the caller gets that failure and no route.
  co_await store_.remove(kAssistantRoute);
  co_return route;
}

}  // namespace app
