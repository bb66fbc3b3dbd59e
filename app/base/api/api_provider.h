#pragma once

#include <state/provider.h>

#include <memory>

#include "base/api/api_addresses.h"
#include "base/api/kavri_api.h"
#include "base/session/session_storage_provider.h"

namespace app {

// The backend's addresses; the build's own unless a test gives others.
inline const fw::Provider<ApiAddresses> apiAddressesProvider([](fw::Ref&) {
  return ApiAddresses(KavriApi::buildApiBaseUrl());
});

// The base options of the API client, over the backend's addresses unless a test gives
// others.
inline const fw::Provider<fw::BaseOptions> apiOptionsProvider([](fw::Ref& ref) {
  return KavriApi::defaultOptions(ref.watch(apiAddressesProvider));
});

// The one API client of the container, kept for the container's life.
inline const fw::Provider<std::shared_ptr<KavriApi>> apiProvider([](fw::Ref& ref) {
  return std::make_shared<KavriApi>(*ref.read(sessionStorageProvider), ref.read(apiOptionsProvider));
});

}  // namespace app
