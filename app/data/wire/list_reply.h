#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace app::wire {

// Whether a reply that is itself a list is the list.
enum class BareList { accepted, refused };

// The JSON objects of a list reply, in order; elements that are not objects are left
// out. In an object reply the `keys` are tried in order, each further key only when the
// one before it is absent or null; a present value that is not a list ends the search
// with no rows. Any other shape of reply gives no rows.
std::vector<fw::Json> listObjects(const fw::Json& reply, std::initializer_list<std::string_view> keys,
                                  BareList bare = BareList::accepted);

// The objects of a list value itself (none when it is not a list).
std::vector<fw::Json> objectsOf(const fw::Json* list);

}  // namespace app::wire
