#pragma once

#include "json/json.h"

namespace app {

// The custom fields of a CRM record from any JSON value: for an object, a new object of
// at most 24 entries in the order given. Each key is trimmed, lower-cased, each run of
// white space made one "_" and cut to 48 characters; an empty or repeated key is skipped
// (the first wins). Numbers and truth values stay as they are; a text is trimmed, skipped
// when empty and cut to 500 characters; any other value skips the entry. Anything but an
// object gives an empty object. Never fails.
fw::Json crmFieldsValues(const fw::Json& value);

}  // namespace app
