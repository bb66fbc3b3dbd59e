#pragma once

#include <async/task.h>
#include <json/json.h>
#include <state/future_provider.h>

#include <memory>
#include <string>

namespace app {

class KavriApi;

// The signed-in user's own profile as the server wrote it (the object "profile" of GET
// "/profile"); an empty object when the answer has none. Kept once read; read again after
// the profile's own writes, or when the API client or the signed-in user changes, so that
// the next person at this desktop never sees the previous one's profile. A failed request
// is the provider's error, unchanged.
extern const fw::FutureProvider<fw::Json> ownProfileProvider;

// The body that saves the three editable fields, in the order "firstName", "lastName",
// "phone": each trimmed, JSON null when nothing is left (which clears it on the server).
fw::Json profileSaveBody(const std::string& firstName, const std::string& lastName, const std::string& phone);

// The profile's writes; their answers are not read. Failures are the HTTP client's.
fw::Task<void> saveProfile(std::shared_ptr<KavriApi> api, fw::Json body);
fw::Task<void> removeProfilePhoto(std::shared_ptr<KavriApi> api);
// Posts the file at `path` as the one part "file", named "avatar.jpg", of type
// "image/jpeg" (the picker has re-encoded it). Throws std::system_error when the file
// cannot be read.
fw::Task<void> uploadProfilePhoto(std::shared_ptr<KavriApi> api, std::string path);

}  // namespace app
