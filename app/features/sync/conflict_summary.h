#pragma once

#include <json/json.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/sync/sync_conflict.h"

namespace app {

// The user's answers to a conflict, as the engine offers them.
enum class ConflictAnswer { keepBoth, dismiss, keepMine, takeServer };

// One answer as a conflict card offers it: its button's key prefix (the conflict id
// follows), its label's dictionary key, and whether it is the main (filled) one.
struct ConflictChoice {
  ConflictAnswer answer;
  const char* keyPrefix;
  const char* labelKey;
  bool main;
  bool operator==(const ConflictChoice&) const = default;
};

// One field of the refused body: its name, and its line "name — Yours: mine", followed by
// "   Server: theirs" when the server's row is known. In a right-to-left language the
// line opens with a right-to-left mark and each value is isolated, so that it reads in
// the interface's order whatever the field name and the values are written in; the same
// goes for the title and the matches.
struct ConflictFieldLine {
  std::string field;
  std::string text;
  bool operator==(const ConflictFieldLine&) const = default;
};

// What a conflict card shows of one conflict, in one language; no widgets.
struct ConflictSummary {
  std::string title;     // scope label · row name
  std::string kindText;  // what happened
  // For a possible duplicate, the labels of the similar records the server named.
  std::optional<std::string> matches;
  bool notPermitted = false;  // the role may no longer make this change
  std::vector<ConflictFieldLine> fields;
  std::vector<ConflictChoice> choices;  // main answer first

  static ConflictSummary of(const SyncConflict& conflict, std::string_view language);

  // A stored JSON text read as an object; none for no text, text that is not JSON and
  // JSON that is not an object. Never fails.
  static std::optional<fw::Json> decodeObject(const std::optional<std::string>& text);
  // The local data's (else the server data's) first non-empty name-like text, else the
  // row id.
  static std::string rowName(const SyncConflict& conflict);
  // The scope's translated label, or the bare scope name when the dictionary has none.
  static std::string scopeLabel(const std::string& scope, std::string_view language);
  static std::string kindTextFor(const std::string& kind, std::string_view language);
  static std::vector<ConflictChoice> choicesFor(const std::string& kind);
};

}  // namespace app
