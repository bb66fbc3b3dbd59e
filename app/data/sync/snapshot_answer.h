#pragma once

#include <json/json.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/local/server_row.h"

namespace app {

// A snapshot answer read in place: its rows keep their text in the answer's body, so that
// a first snapshot is neither built into one large JSON value nor written out again. It
// reads as fw::Json::parse would read the whole answer: a text that is not JSON, or not an
// object, is no answer; a member named twice counts with its last value. Its frame is
// strict: "data" that is not an object, a scope's rows that are not a list, an item that
// is not an object or a row without an id (a non-empty string or a number) are its fault().
struct SnapshotAnswer {
  // The answer's text, which the rows' texts point into.
  std::shared_ptr<const std::string> body;
  // Every member of the answer but "data", as values.
  fw::Json head = fw::Json::object();
  // The members of "data" when it is an object: each scope's list items that are
  // objects, in order; a member that is not a list holds no rows.
  std::vector<std::pair<std::string, std::vector<ServerRow>>> data;
  // What is wrong with "data" itself, and with each scope's list, by scope.
  std::string dataFault;
  std::map<std::string, std::string, std::less<>> scopeFaults;

  // Reads `body`; none when it is not a JSON object.
  static std::optional<SnapshotAnswer> scan(std::shared_ptr<const std::string> body);
  // The rows of `scope` in "data", moved out of the answer; none when it has none.
  std::vector<ServerRow> takeRows(std::string_view scope);
  // What is wrong with the answer's frame, for the log; empty when nothing is.
  std::string fault() const;
};

}  // namespace app
