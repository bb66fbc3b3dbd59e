#pragma once

namespace app {

// The settings this build was configured with (-DTOLBRENN_...=value). They live in one
// generated source, so that changing one of them recompiles that source alone; each
// setting is read by the one file that needs it.
struct BuildSettings {
  const char* apiBaseUrl;          // TOLBRENN_API_BASE_URL, whole address with scheme
  const char* appProfile;          // TOLBRENN_APP_PROFILE
  const char* appVersion;          // TOLBRENN_APP_VERSION
  const char* appBuildNumber;      // TOLBRENN_APP_BUILD_NUMBER
  const char* updatePublicKey;     // TOLBRENN_UPDATE_PUBLIC_KEY, empty: no in-app updates
  const char* googleClientId;      // TOLBRENN_GOOGLE_CLIENT_ID, empty: no Google sign-in
  const char* googleAccountsHost;  // TOLBRENN_GOOGLE_ACCOUNTS_HOST
  const char* streetTileHost;      // TOLBRENN_STREET_TILE_HOST, empty: no street tiles
  const char* satelliteTileHost;   // TOLBRENN_SATELLITE_TILE_HOST, empty: no satellite tiles
  const char* streetMapSite;       // TOLBRENN_STREET_MAP_SITE, empty: no position links
  const char* clientAppId;         // TOLBRENN_CLIENT_APP_ID, named by the portal's tile requests
  const char* whatsAppHost;        // TOLBRENN_WHATSAPP_HOST, empty: no chat links
};

const BuildSettings& buildSettings();

}  // namespace app
