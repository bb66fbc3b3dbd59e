#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace fw {
class Ref;
}

namespace app {

// What a view that failed to load was to show, for the line that says a 404.
enum class LoadedSubject { record, list };

// The key of the line for content that the server does not have (a 404): a record
// "does not exist, or was removed"; a list "is not offered by the server".
std::string_view notFoundKey(LoadedSubject subject);

// The line a sheet or form shows for a failed load or save: "Not in your role" for an
// ApiFailure with the status 403, whatever it says; else the ApiFailure's message as the
// server wrote it (not translated); else, for a 404, that the server does not have it
// (never "check the connection"); else the text of `fallbackKey`. An HTTP client
// failure that guardApi did not convert gets the fallback too, even for a 403.
// It watches the interface language, so the calling widget rebuilds when it changes.
std::string failureText(fw::Ref& ref, const std::exception_ptr& error, std::string_view fallbackKey);

// The same in an explicit language, for code outside a screen.
std::string failureText(std::string_view language, const std::exception_ptr& error, std::string_view fallbackKey);

// For a write whose feature reads its own refusals (DeliveryFailure, MissionFailure, ...):
// such a refusal's message, else the text of `fallbackKey`; any other failure as
// failureText reads it.
std::string refusalOrFailureText(std::string_view language, const std::exception_ptr& error,
                                 std::string_view fallbackKey);

}  // namespace app
