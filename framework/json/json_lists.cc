/*
 * Reads lists out of JSON values leniently: a missing member or one that is not an array gives an
 * empty result rather than an error. Functions that want one kind of entry skip the others.
 * textsOf does the filtering and converting for the string lists, objectsOf copies out object
 * entries, and replyObjects and replyRows apply the same reading to whole replies.
 */
#include "json/json_lists.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "json/json_text.h"

namespace fw::json {

namespace {

// The entries of a list member that `keep` accepts, each as `as` gives it.
template <class Keep, class As>
std::vector<std::string> textsOf(const Json& object, std::string_view key, Keep keep, As as) {
  std::vector<std::string> texts;
  const Json* list = listMember(object, key);
  if (!list) return texts;
  // `keep` runs before `as` on each entry, which stringOf relies on: get<std::string>() throws for
  // a value that is not a string.
  for (const auto& entry : *list)
    if (keep(entry)) texts.push_back(as(entry));
  return texts;
}

bool isString(const Json& entry) { return entry.is_string(); }
std::string stringOf(const Json& entry) { return entry.get<std::string>(); }

}  // namespace

// Callers cannot tell an absent member from one of another type: both give nullptr.
const Json* listMember(const Json& object, std::string_view key) {
  const Json* value = member(object, key);
  return value && value->is_array() ? value : nullptr;
}

bool hasList(const Json& object, std::string_view key) { return listMember(object, key) != nullptr; }

// Accepts null, so the result of a lookup can be passed on unchecked. [{"a":1}, 2] gives one row,
// a copy.
std::vector<Json> objectsOf(const Json* list) {
  std::vector<Json> rows;
  if (!list || !list->is_array()) return rows;
  for (const auto& entry : *list)
    if (entry.is_object()) rows.push_back(entry);
  return rows;
}

std::vector<Json> listOfObjects(const Json& object, std::string_view key) { return objectsOf(member(object, key)); }

std::vector<Json> listOfObjectsNaming(const Json& object, std::string_view key, std::string_view nameKey) {
  std::vector<Json> rows;
  const Json* list = listMember(object, key);
  if (!list) return rows;
  // `nameKey` only decides whether an entry is kept; the row itself is copied whole, its name
  // untrimmed.
  for (const auto& entry : *list)
    if (entry.is_object() && optionalTrimmedText(entry, nameKey)) rows.push_back(entry);
  return rows;
}

std::vector<Json> takeListOfObjects(Json& object, std::string_view key) {
  std::vector<Json> rows;
  if (!object.is_object()) return rows;
  auto list = object.find(key);
  if (list == object.end() || !list->is_array()) return rows;
  rows.reserve(list->size());
  // Moves the objects out instead of copying them. The list in `object` keeps its length, with
  // null where an object was: [{"a":1}, 2] becomes [null, 2].
  for (auto& entry : *list)
    if (entry.is_object()) rows.push_back(std::move(entry));
  return rows;
}

std::vector<std::string> listOfStrings(const Json& object, std::string_view key) {
  return textsOf(object, key, isString, stringOf);
}

std::vector<std::string> listOfNonEmptyStrings(const Json& object, std::string_view key) {
  return textsOf(
      object, key, [](const Json& entry) { return entry.is_string() && !entry.get_ref<const std::string&>().empty(); },
      stringOf);
}

std::vector<std::string> listOfTexts(const Json& object, std::string_view key) {
  return textsOf(
      object, key, [](const Json&) { return true; }, [](const Json& entry) { return textOf(entry); });
}

std::vector<Json> replyObjects(const Json& reply, std::initializer_list<std::string_view> keys, BareList bare) {
  // A bare array that the caller does not accept counts as having no rows, not as an error.
  if (reply.is_array()) return bare == BareList::accepted ? objectsOf(&reply) : std::vector<Json>();
  if (!reply.is_object()) return {};
  return objectsOf(firstMember(reply, keys));
}

Json replyRows(const Json& reply, std::string_view ownKey) {
  if (reply.is_array()) return reply;
  // The first key that holds an array wins, even an empty array: with an empty `ownKey`,
  // {"data":{},"items":[1]} gives [1]. Unlike in replyObjects, entries that are not objects stay
  // in.
  for (std::string_view key : {ownKey, std::string_view("data"), std::string_view("items")}) {
    if (key.empty()) continue;
    if (const Json* list = listMember(reply, key)) return *list;
  }
  return Json::array();
}

}  // namespace fw::json
