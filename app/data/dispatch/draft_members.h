#pragma once

#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The members that the order and trip payloads write alike.

// Sets `key` when the value is present and not empty.
void putNonEmpty(fw::Json& body, const char* key, const std::optional<std::string>& value);
// Sets `key` to the trimmed text when something is left.
void putTrimmed(fw::Json& body, const char* key, const std::string& value);
// Sets the accept flags that are true, as true; a false flag is never sent.
void putAccepts(fw::Json& body, bool overCapacity, bool overAllocation);
// Sets "dispatchOverride" to {"reason": the trimmed reason} when the reason is not blank.
void putDispatchOverride(fw::Json& body, const std::optional<std::string>& reason);

}  // namespace app
