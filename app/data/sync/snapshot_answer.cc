/*
 * Scans the answer's text once and builds JSON values only for the members outside "data" and for
 * four members of each row. scan() hands "data" to readData, which fills each scope's list through
 * readRow. A fault in the frame does not stop the scan: it is noted beside the rows already read,
 * so a caller learns from fault(), not from an empty result, that a list is incomplete.
 */
#include "data/sync/snapshot_answer.h"

#include <json/json_scanner.h>

#include <nlohmann/json.hpp>

namespace app {

namespace {

// A row object at `at`: its text and the members the store reads; `end` is set to its end.
ServerRow readRow(const fw::JsonScanner& scan, std::size_t at, std::size_t& end) {
  // A member named twice overwrites its slot, so the last value counts; a missing one is handed on
  // as a null pointer.
  std::optional<fw::Json> id, version, updatedAt, deletedAt;
  end = scan.members(at, [&](std::string_view key, std::size_t value) {
    std::optional<fw::Json>* slot = key == "id"          ? &id
                                    : key == "version"   ? &version
                                    : key == "updatedAt" ? &updatedAt
                                    : key == "deletedAt" ? &deletedAt
                                                         : nullptr;
    const std::size_t valueEnd = scan.skip(value);
    if (slot) *slot = scan.value(value, valueEnd);
    return valueEnd;
  });
  auto given = [](const std::optional<fw::Json>& v) { return v ? &*v : nullptr; };
  return ServerRow::read(scan.text().substr(at, end - at), given(id), given(version), given(updatedAt),
                         given(deletedAt));
}

// The reference holds only until another scope is added, since the vector may then move its
// elements.
std::vector<ServerRow>& listOf(SnapshotAnswer& answer, std::string_view scope) {
  for (auto& [name, rows] : answer.data)
    if (name == scope) return rows;
  answer.data.emplace_back(std::string(scope), std::vector<ServerRow>());
  return answer.data.back().second;
}

// emplace leaves an existing entry alone, so a scope keeps its first fault: for [5, {}] the item
// that is no object is reported, not the row without an id.
void noteFault(SnapshotAnswer& answer, std::string_view scope, std::string_view what) {
  answer.scopeFaults.emplace(std::string(scope), std::string(what) + " in \"" + std::string(scope) + "\"");
}

std::size_t readData(const fw::JsonScanner& scan, std::size_t at, SnapshotAnswer& answer) {
  return scan.members(at, [&](std::string_view scope, std::size_t value) {
    std::vector<ServerRow>& rows = listOf(answer, scope);
    rows.clear();  // a scope named twice keeps its last list
    // The fault goes with the list it described: {"a": 5, "a": []} ends without one.
    if (auto fault = answer.scopeFaults.find(scope); fault != answer.scopeFaults.end()) answer.scopeFaults.erase(fault);
    if (scan.kindAt(value) != '[') {
      noteFault(answer, scope, "rows that are not a list");
      return scan.skip(value);
    }
    return scan.items(value, [&](std::size_t item) {
      if (scan.kindAt(item) != '{') {
        noteFault(answer, scope, "a row that is not an object");
        return scan.skip(item);
      }
      std::size_t end = 0;
      rows.push_back(readRow(scan, item, end));
      if (rows.back().listedId().empty()) noteFault(answer, scope, "a row without an id");
      return end;
    });
  });
}

}  // namespace

std::optional<SnapshotAnswer> SnapshotAnswer::scan(std::shared_ptr<const std::string> body) {
  SnapshotAnswer answer;
  answer.body = std::move(body);
  const fw::JsonScanner scan(*answer.body);
  try {
    const std::size_t at = scan.start();
    if (scan.kindAt(at) != '{') return std::nullopt;
    const std::size_t end = scan.members(at, [&](std::string_view key, std::size_t value) {
      if (key == "data") {
        // A second "data" replaces the first as a whole, faults included.
        answer.data.clear();
        answer.scopeFaults.clear();
        answer.dataFault.clear();
        if (scan.kindAt(value) == '{') return readData(scan, value, answer);
        answer.dataFault = "data that is not an object";
        return scan.skip(value);
      }
      const std::size_t valueEnd = scan.skip(value);
      answer.head[std::string(key)] = scan.value(value, valueEnd);
      return valueEnd;
    });
    scan.finish(end);
  } catch (const fw::JsonScanner::Invalid&) {
    return std::nullopt;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // a part that the scanner passed and the parser refuses
  }
  return answer;
}

std::string SnapshotAnswer::fault() const {
  if (!dataFault.empty()) return dataFault;
  // The map is ordered by scope name, so this is the first faulty scope by name, not the first one
  // met.
  return scopeFaults.empty() ? std::string() : scopeFaults.begin()->second;
}

// The scope's entry stays behind with an emptied list, so a second call for it gives no rows.
std::vector<ServerRow> SnapshotAnswer::takeRows(std::string_view scope) {
  for (auto& [name, rows] : data)
    if (name == scope) return std::move(rows);
  return {};
}

}  // namespace app
