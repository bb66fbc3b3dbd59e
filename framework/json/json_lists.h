#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "json/json.h"

// List readers: a member or reply that is not a list gives no entries, and entries of
// another kind are left out, so that a list never makes a reader fail on content. A
// member is read as `member` reads it (absent or null is no list).
namespace fw::json {

// Whether the member is present and a JSON list.
bool hasList(const Json& object, std::string_view key);
// The member when it is a JSON list, else nullptr.
const Json* listMember(const Json& object, std::string_view key);
// The JSON objects of a list value, in order (none when it is nullptr or not a list).
std::vector<Json> objectsOf(const Json* list);
// The JSON objects of a list member, in order.
std::vector<Json> listOfObjects(const Json& object, std::string_view key);
// The JSON objects of a list member that name themselves: those whose `nameKey` has a text
// besides white space (optionalTrimmedText), in order; the others are left out.
std::vector<Json> listOfObjectsNaming(const Json& object, std::string_view key, std::string_view nameKey);
// The records of a list member: each JSON object read by `read` (a record's `fromJson`),
// in order; entries of another kind are left out.
// (`Value` is Json, a parameter so that the JSON header is only needed where it is used.)
template <class Read, class Value = Json>
auto listOfRecords(const Value& object, std::string_view key, Read read);
// As listOfObjects, but the objects are moved out of `object`, whose list keeps its other
// entries only; for answers too large to copy.
std::vector<Json> takeListOfObjects(Json& object, std::string_view key);
// The JSON strings of a list member, in order and untouched, the empty one included.
std::vector<std::string> listOfStrings(const Json& object, std::string_view key);
// The JSON strings of at least one character of a list member, in order, untrimmed.
std::vector<std::string> listOfNonEmptyStrings(const Json& object, std::string_view key);
// Every entry of a list member as its text form (textOf: a number as its decimal text,
// null as the empty text), in order.
std::vector<std::string> listOfTexts(const Json& object, std::string_view key);

// Whether a reply that is itself a list is the list.
enum class BareList { accepted, refused };

// The JSON objects of a list reply, in order. In an object reply the `keys` are tried in
// order, each further key only when the one before it is absent or null; a present value
// that is not a list ends the search with no rows. Any other shape of reply gives no rows.
std::vector<Json> replyObjects(const Json& reply, std::initializer_list<std::string_view> keys,
                               BareList bare = BareList::accepted);
// The entries of a list reply, of any kind: the reply itself when it is a bare list, else
// the first list under `ownKey` (the endpoint's own name for it, such as "vehicles";
// skipped when empty), "data" or "items", passing over a member that is not a list; else
// an empty list. Always returns an array.
Json replyRows(const Json& reply, std::string_view ownKey);

template <class Read, class Value>
auto listOfRecords(const Value& object, std::string_view key, Read read) {
  std::vector<std::decay_t<std::invoke_result_t<Read, const Value&>>> records;
  if (const Value* list = listMember(object, key))
    for (const Value& entry : *list)
      if (entry.is_object()) records.push_back(std::invoke(read, entry));
  return records;
}

}  // namespace fw::json
