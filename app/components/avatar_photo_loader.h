#pragma once

#include <async/task.h>
#include <state/provider.h>

#include <functional>
#include <string>

namespace app {

// The bytes of a person's photo at a whole address.
using AvatarPhotoLoader = std::function<fw::Task<std::string>(std::string address)>;

// Fetches through the API client, so that the session's token travels in the
// Authorization header alone, never in the address.
extern const fw::Provider<AvatarPhotoLoader> avatarPhotoLoaderProvider;

}  // namespace app
