#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace app {

// A row received from the server, as the store writes it: the row's JSON text as it came
// (an object), stored as it is when the row is new, and the few members the store reads.
// `text` points into text that the holder keeps (a snapshot answer, a serialised value).
struct ServerRow {
  std::string_view text;
  // The text form of "id" (fw::textOf); empty when it is absent or null.
  std::string id;
  // "id" is a string or a number: the id the snapshot's pruning counts (fw::idText).
  bool idIsScalar = false;
  // "version" read as RowTables::rowVersion reads it.
  std::int64_t version = 0;
  // The text form of "updatedAt"; none when it is absent or null.
  std::optional<std::string> updatedAt;
  // "deletedAt" is present and its text form is not empty.
  bool deleted = false;

  // The row of those members (each nullptr when the row does not hold it), with `text`.
  static ServerRow read(std::string_view text, const fw::Json* id, const fw::Json* version, const fw::Json* updatedAt,
                        const fw::Json* deletedAt);
  // The id that the snapshot's pruning keeps: `id` when it is a string or a number.
  std::string_view listedId() const { return idIsScalar ? std::string_view(id) : std::string_view(); }
  // A "version" value: an integer as it is (an unsigned one above the largest signed
  // integer as that), another number truncated, a text read as a decimal integer, 0
  // otherwise.
  static std::int64_t versionOf(const fw::Json* version);
};

}  // namespace app
