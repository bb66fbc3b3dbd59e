#pragma once

#include <functional>
#include <string_view>

namespace app {

// One member of a row's JSON object, as the row's text holds it: views into that text.
struct RowMember {
  enum class Kind { String, Integer, Real, Null, True, False, Object, Array };

  std::string_view key;  // never holds an escape (see forEachRowMember)
  Kind kind = Kind::Null;
  // A string's characters between its quotes (escapes as written), a number's token, a
  // nested object or array whole, a literal as written.
  std::string_view value;
  bool escaped = false;  // a string holding at least one escape

  // The string with its quotes: what a JSON reader takes to decode its escapes.
  std::string_view quoted() const { return {value.data() - 1, value.size() + 2}; }
};

// Walks the members of the JSON object in `text`, in order, without building a document,
// so that a reader of a few members of many rows pays neither the allocations of a
// document nor the decoding of the members it skips. Calls `each` with every member; the
// walk stops when it returns false.
//
// True when the walk reached the end, the text being a JSON object that a strict reader
// (RFC 8259, UTF-8 checked, surrogate escapes paired) reads as it was walked. False when
// `each` stopped it, or for anything the walk does not vouch for: text that is not JSON
// or not an object, a key holding an escape, values nested deeper than 64. A caller that
// gets false reads the text with the full JSON reader instead, so the walk needs to be
// exact only where it answers true.
bool forEachRowMember(std::string_view text, const std::function<bool(const RowMember&)>& each);

}  // namespace app
