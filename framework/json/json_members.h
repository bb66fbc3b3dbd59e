#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

// The member readers that the models' `fromJson` and the answers' checks are built from.
// Only a JSON object has members: any other value reads as one without them. "Present"
// means present and not null throughout, so that a chain "a, else b" falls through a null
// "a".
//
// Each name says the reading:
// - `optional…` and the readers with a default are lenient: a member that is absent, null
//   or of another kind gives none or the default, never a failure;
// - `nullable…`: none when absent or null; a member of another kind throws FormatError;
// - `required…`: throws FormatError unless the member is present and of its kind.
// A "string" is a JSON string as it is; a "text" is the text form (textOf) of any present
// value: a string as it is, a number in its locale-free form, a truth value as
// "true"/"false".
namespace fw::json {

// The member, or nullptr when it is absent or null.
const Json* member(const Json& object, std::string_view key);
// The member as it is, a null one included; nullptr when absent: for the strict checks
// that tell a null member from a missing one.
const Json* anyMember(const Json& object, std::string_view key);
// The member, or a null value when it is absent: for the readers that take a value.
const Json& memberOrNull(const Json& object, std::string_view key);
// The first of `keys` whose member is present.
const Json* firstMember(const Json& object, std::initializer_list<std::string_view> keys);
// Whether both objects hold the member with the same JSON text (5 and 5.0 differ), or
// both lack it; a null member is present here.
bool sameMember(const Json& a, const Json& b, std::string_view key);

// Texts.
// The member's text, or `fallback` when it is absent or null.
std::string text(const Json& object, std::string_view key, std::string fallback = {});
// The text of the first of `keys` that is present; empty when none is.
std::string firstText(const Json& object, std::initializer_list<std::string_view> keys);
// None when absent or null, else the text.
std::optional<std::string> optionalText(const Json& object, std::string_view key);
// None when absent or null, or when the text is empty; otherwise the text, untrimmed.
std::optional<std::string> optionalNonEmptyText(const Json& object, std::string_view key);
// None when absent or null; otherwise the text trimmed, none when that is empty.
std::optional<std::string> optionalTrimmedText(const Json& object, std::string_view key);
// The same rule for a value (a list entry, or what `member` found: nullptr and null read
// as absent).
std::optional<std::string> optionalTrimmedTextOf(const Json* value);
// The first of the values that gives a trimmed text, as optionalTrimmedTextOf gives it: a
// chain such as "the line's own unit, else its item's unit".
std::optional<std::string> firstTrimmedTextOf(std::initializer_list<const Json*> values);

// Strings.
// The member when it is a JSON string, untouched; none for anything else.
std::optional<std::string> optionalString(const Json& object, std::string_view key);
// The member when it is a JSON string of at least one character; none for anything else
// (absent, null, a number, the empty string).
std::optional<std::string> optionalNonEmptyString(const Json& object, std::string_view key);
// The member itself, untrimmed, when it is a string with something besides white space;
// none for anything else (a blank string, a number, a list).
std::optional<std::string> optionalNonBlankString(const Json& object, std::string_view key);
// As optionalNonBlankString, but trimmed.
std::optional<std::string> optionalTrimmedString(const Json& object, std::string_view key);
// A string as it is, or a number as its text, because ids and codes arrive as numbers from
// some endpoints and as strings from others; none for anything else (a truth value, a list,
// an object). `stringOrNumber` gives the empty text for none.
std::optional<std::string> optionalStringOrNumber(const Json& object, std::string_view key);
std::string stringOrNumber(const Json& object, std::string_view key);
// None when absent or null, else the string; a member of another kind throws
// FormatError ("<key> is not text").
std::optional<std::string> nullableString(const Json& object, std::string_view key);

// Truth values.
// True only for the JSON value true.
bool flag(const Json& object, std::string_view key);
// The member when it is a JSON truth value; none for anything else.
std::optional<bool> optionalFlag(const Json& object, std::string_view key);
// False only for the JSON value false.
bool flagNotFalse(const Json& object, std::string_view key);

// Objects.
// Whether the member is present and a JSON object.
bool hasObject(const Json& object, std::string_view key);
// The member when it is a JSON object, else nullptr.
const Json* objectMember(const Json& object, std::string_view key);
// The member when it is a JSON object whose `nameKey` has a text besides white space
// (optionalTrimmedText), else nullptr: a record that names itself, such as by its id.
const Json* objectMemberNaming(const Json& object, std::string_view key, std::string_view nameKey);
// None when absent or null, else the member; a member of another kind throws
// FormatError ("<where><key> is not an object", `where` naming the answer).
const Json* nullableObject(const Json& object, std::string_view key, std::string_view where = {});
// As nullableObject, but the member itself, or an empty object when absent or null.
Json nullableObjectOrEmpty(const Json& object, std::string_view key, std::string_view where = {});
// The member when it is a JSON object, else an empty object.
Json objectOrEmpty(const Json& object, std::string_view key);
// The value itself when it is a JSON object, else an empty object.
Json objectOrEmpty(const Json& value);
// The member when it is a JSON object; otherwise throws FormatError(`message`).
const Json& requiredObject(const Json& object, std::string_view key, const std::string& message);

}  // namespace fw::json
