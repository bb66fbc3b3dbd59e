/*
 * Picks the object rows out of a reply, copying them so that the result does not depend on the
 * reply's life.
 */
#include "data/wire/list_reply.h"

#include <nlohmann/json.hpp>

#include "data/wire/wire_values.h"

namespace app::wire {

std::vector<fw::Json> objectsOf(const fw::Json* list) {
  std::vector<fw::Json> rows;
  if (!list || !list->is_array()) return rows;
  for (const auto& element : *list)
    if (element.is_object()) rows.push_back(element);
  return rows;
}

std::vector<fw::Json> listObjects(const fw::Json& reply, std::initializer_list<std::string_view> keys, BareList bare) {
  // A bare list has no members to search, so `bare` alone decides here and the keys play no part.
  if (reply.is_array()) return bare == BareList::accepted ? objectsOf(&reply) : std::vector<fw::Json>();
  if (!reply.is_object()) return {};
  return objectsOf(firstMember(reply, keys));
}

}  // namespace app::wire
