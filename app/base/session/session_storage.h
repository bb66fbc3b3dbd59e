#pragma once

#include <channels/secret_storage_client.h>

#include <optional>
#include <string>

namespace app {

// The signed-in session and the small per-desktop settings, kept in the desktop's
// secret store under fixed keys. Nothing is cached: every read asks the store, so two
// instances always agree. Failures of the store reach the caller unchanged.
class SessionStorage {
 public:
  static constexpr const char* kAccessToken = "ruruzidi_access_token";
  static constexpr const char* kRefreshToken = "ruruzidi_refresh_token";
  static constexpr const char* kOrgId = "ruruzidi_org_id";
  static constexpr const char* kLanguage = "ruruzidi_language";
  static constexpr const char* kOfflineIdentity = "ruruzidi_offline_identity_v1";
  static constexpr const char* kLocalFirst = "ruruzidi_local_first";
  static constexpr const char* kDriverTracking = "ruruzidi_driver_tracking";
  // Who switched the position sharing on: the saved choice holds for that user only.
  static constexpr const char* kDriverTrackingUser = "ruruzidi_driver_tracking_user";
  static constexpr const char* kBiometricUnlock = "ruruzidi_biometric_unlock";
  static constexpr const char* kAssistantRoute = "ruruzidi_assistant_route";
  static constexpr const char* kTalkChannelId = "ruruzidi_talk_channel_id_v2";

  explicit SessionStorage(fw::SecretStorageClient store);

  fw::Task<std::optional<std::string>> readAccess() const;
  fw::Task<std::optional<std::string>> readRefresh() const;
  fw::Task<void> saveSession(std::string access, std::string refresh) const;
  fw::Task<void> clear() const;

  fw::Task<std::optional<std::string>> readOrg() const;
  fw::Task<void> saveOrg(std::string id) const;
  fw::Task<void> clearOrg() const;

  fw::Task<std::optional<std::string>> readLanguage() const;
  fw::Task<void> saveLanguage(std::string code) const;

  fw::Task<std::optional<std::string>> readOfflineIdentity() const;
  fw::Task<void> saveOfflineIdentity(std::string json) const;
  fw::Task<void> clearOfflineIdentity() const;

  fw::Task<bool> readLocalFirstEnabled() const;
  fw::Task<void> saveLocalFirstEnabled(bool on) const;
  fw::Task<bool> readTrackingEnabled() const;
  fw::Task<void> saveTrackingEnabled(bool on) const;
  fw::Task<std::optional<std::string>> readTrackingUser() const;
  fw::Task<void> saveTrackingUser(std::string userId) const;
  fw::Task<bool> readBiometricEnabled() const;
  fw::Task<void> saveBiometricEnabled(bool on) const;

  fw::Task<void> saveAssistantRoute(std::string route) const;
  fw::Task<std::optional<std::string>> takeAssistantRoute() const;

  const fw::SecretStorageClient& store() const { return store_; }

 private:
  fw::SecretStorageClient store_;
};

}  // namespace app
