#pragma once

#include <async/task.h>
#include <json/json.h>
#include <state/future_provider.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace app {

class KavriApi;

// The user's personal details, in the order they are shown and sent.
inline constexpr std::array<std::string_view, 5> kMyDetailsKeys{"birthDate", "address", "nationalId", "emergencyName",
                                                                "emergencyPhone"};

// The object "details" of GET "/profile/details"; an empty object when the answer has
// none or it is not an object. Kept once read; read again after a save and when the
// signed-in user changes. A failed request is the provider's error, unchanged.
extern const fw::FutureProvider<fw::Json> myDetailsProvider;

// A detail as the form shows it: a text as it is, any other present value as its text
// form, empty when missing or null.
std::string myDetailText(const fw::Json& details, std::string_view key);

// The body of the PUT: the five keys in order, each text trimmed, JSON null when that
// leaves nothing. `texts` follows kMyDetailsKeys.
fw::Json myDetailsBody(const std::array<std::string, 5>& texts);

// PUT "/profile/details" with `body`; the answer is not read. Failures are the HTTP
// client's.
fw::Task<void> saveMyDetails(std::shared_ptr<KavriApi> api, fw::Json body);

}  // namespace app
