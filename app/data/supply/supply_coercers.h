#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

// The tolerant readers that every supply record is built from. Each takes any decoded
// JSON value (null standing for a missing one) and never fails: a missing key, a null or a
// value of the wrong kind gives the reader's fallback.
namespace app::supply::read {

// The member `key` of `value`, or null when `value` is no object or lacks it; chains such
// as at(at(row, "stockItem"), "name") read nested members without checks.
const fw::Json& at(const fw::Json& value, std::string_view key);

// The text form: "" for null; a string as it is; 12 as "12", 2.5 as "2.5", true as "true".
std::string s(const fw::Json& value);
// The text form, or `fallback` when that is empty.
std::string sOr(const fw::Json& value, std::string fallback);
// The text form trimmed; none for null and for a blank text.
std::optional<std::string> sn(const fw::Json& value);
// A JSON number as a real; otherwise the text form read as a decimal number, blanks around
// it ignored; 0 when it does not read (NaN and the infinities do not: JSON has none).
double d(const fw::Json& value);
// As d, but none for null and for a text that does not read.
std::optional<double> dn(const fw::Json& value);
// A JSON number's whole part (cut toward zero); otherwise the text form read as a whole
// number with an optional sign, blanks around it ignored; none when it does not read.
std::optional<std::int64_t> in(const fw::Json& value);
// A non-empty text read as an ISO 8601 date or date-time, as this computer's local time: a
// bare date is local midnight, a "Z" or an offset is converted, a text without a zone is
// taken as local. None for anything else.
std::optional<Glib::DateTime> t(const fw::Json& value);
// The object itself (a copy), or an empty object for anything else.
fw::Json map(const fw::Json& value);
// The display name of a person given as a text or as an object: the trimmed text; else the
// first non-blank of "fullName", "name", "displayName"; else "firstName" and "lastName"
// joined by a blank; else "email". None when nothing is left.
std::optional<std::string> nameOf(const fw::Json& value);
// The first of the values whose sn is not none, as sn gives it.
std::optional<std::string> firstSn(std::initializer_list<const fw::Json*> values);
// What a line of goods names, as its key of its own, else the same key of its "stockItem",
// else of its "plantMaterial" ("" when none gives a text): the line's "unit", say.
std::string ofGoods(const fw::Json& row, std::string_view ownKey, std::string_view itemKey);
// The first of `keys` whose member of `value` is present and not null, or null.
const fw::Json& firstPresent(const fw::Json& value, std::initializer_list<std::string_view> keys);

}  // namespace app::supply::read

namespace app::supply {

// The object rows of a list: the member `key` of an object body, or the body itself, when
// that is a list; its elements that are objects, in order. Anything else gives no rows, so
// that a bare list and one wrapped under `key` read alike.
std::vector<fw::Json> rowsOf(const fw::Json& body, std::string_view key);

// The object to read a record from when an answer may wrap it under `wrapper`: the
// wrapped object (with the body's "lines" when it has none of its own and the body's are a
// list), or the body itself when nothing is wrapped.
fw::Json unwrapRecord(const fw::Json& body, const char* wrapper);

}  // namespace app::supply
