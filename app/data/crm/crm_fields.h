#pragma once

#include <string>

#include "json/json.h"

namespace app {

// The custom fields of a CRM record from any JSON value: for an object, a new object of
// at most 24 entries in the order given. Each key is trimmed, lower-cased, each run of
// white space made one "_" and cut to 48 characters; an empty or repeated key is skipped
// (the first wins). Numbers and truth values stay as they are; a text is trimmed, skipped
// when empty and cut to 500 characters; any other value skips the entry. Anything but an
// object gives an empty object. Never fails.
fw::Json crmFieldsValues(const fw::Json& value);

// The key of a typed field name under the same rule; it may be empty.
std::string crmFieldsKey(const std::string& text);

// The text an answer is shown and edited as: "" for none (null), "true" or "false" for a
// truth value, a number's JSON form, a text as it is.
std::string crmFieldsText(const fw::Json& value);

// The value to store for `typed` in a field that holds `current` (null for a new field):
// a truth field takes true only for "true"; a number field reads a decimal comma as the
// point and keeps the trimmed text when it is no number; a text field stays a text; a new
// field's answer becomes a number only when the text is exactly that number's plain
// decimal form (no "+", no leading zero but "0" itself, no trailing zero after the point,
// at most 15 significant digits), so that phone numbers and long references keep every
// digit.
fw::Json crmFieldsCoerce(const fw::Json& current, const std::string& typed);

}  // namespace app
