#include "features/sync/conflict_summary.h"

#include <json/json_text.h>

#include <nlohmann/json.hpp>

#include <array>

#include "base/i18n/tr.h"
#include "base/i18n/translations.h"
#include "components/locale_direction.h"
#include "data/sync/sync_json.h"

namespace app {

namespace {

constexpr std::array<const char*, 7> kNameFields{"name",  "plate",   "missionNumber", "code",
                                                 "title", "subject", "documentNumber"};
// Bookkeeping members that say nothing to the user about the change.
constexpr std::array<const char*, 3> kHiddenFields{"id", "orgId", "idempotencyKey"};
constexpr char kNone[] = "—";

// The labels that the forms give the fields of a scope's records, so that a conflict names
// a field as the user typed it; a field not listed reads as its own name.
struct FieldLabel {
  const char* scope;
  const char* field;
  const char* labelKey;
};
constexpr FieldLabel kFieldLabels[] = {
    {"vehicles", "name", "vehFieldName"},
    {"vehicles", "plate", "vehFieldPlate"},
    {"vehicles", "code", "vehFieldCode"},
    {"vehicles", "category", "vehFieldCategory"},
    {"vehicles", "make", "vehFieldMake"},
    {"vehicles", "model", "vehFieldModel"},
    {"vehicles", "year", "vehFieldYear"},
    {"vehicles", "color", "vehFieldColor"},
    {"vehicles", "capacityValue", "vehFieldCapacity"},
    {"vehicles", "capacityUnit", "vehFieldCapacityUnit"},
    {"vehicles", "notes", "vehFieldNotes"},
    {"vehicles", "operationalStatus", "vehFieldStatus"},
};

std::string fieldLabel(const std::string& scope, const std::string& field, std::string_view language) {
  for (const FieldLabel& known : kFieldLabels)
    if (scope == known.scope && field == known.field) return tr(known.labelKey, language);
  return field;
}

bool hidden(const std::string& field) {
  for (const char* name : kHiddenFields)
    if (field == name) return true;
  return false;
}

// Right-to-left mark, and the first-strong isolate with its end.
constexpr char kRtlMark[] = "\u200F";
constexpr char kIsolate[] = "\u2068";
constexpr char kIsolateEnd[] = "\u2069";

bool rightToLeft(std::string_view language) { return LocaleDirection::of(language) == Gtk::TEXT_DIR_RTL; }

// A paragraph takes its direction from its first strong letter, so an Arabic line that
// opens with a field name or a Latin record name would be laid out left to right, its
// parts in the wrong order. The mark keeps the interface's direction.
std::string inInterfaceDirection(std::string text, std::string_view language) {
  return rightToLeft(language) ? kRtlMark + std::move(text) : text;
}

// A record's own text inside a right-to-left line keeps its own direction, so that its
// trailing punctuation or digits do not wander to the other side of it.
std::string isolated(std::string text, std::string_view language) {
  return rightToLeft(language) ? kIsolate + std::move(text) + kIsolateEnd : text;
}

std::string valueText(const fw::Json* value, std::string_view language) {
  if (!value || value->is_null()) return kNone;
  return isolated(fw::textOf(*value), language);
}

std::vector<ConflictFieldLine> fieldLines(const SyncConflict& conflict, std::string_view language) {
  std::vector<ConflictFieldLine> lines;
  const auto body = ConflictSummary::decodeObject(conflict.body);
  if (!body) return lines;
  const auto server = ConflictSummary::decodeObject(conflict.serverData);
  const std::string mine = tr("syncMine", language);
  const std::string theirs = tr("syncTheirs", language);
  for (const auto& [field, value] : body->items()) {
    if (hidden(field)) continue;
    std::string text = fieldLabel(conflict.scope, field, language) + " — " + mine + ": " + valueText(&value, language);
    if (server) {
      const auto found = server->find(field);
      text += "   " + theirs + ": " + valueText(found == server->end() ? nullptr : &*found, language);
    }
    lines.push_back({field, inInterfaceDirection(std::move(text), language)});
  }
  return lines;
}

}  // namespace

std::optional<fw::Json> ConflictSummary::decodeObject(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  fw::Json value = decodeJsonText(text);
  if (!value.is_object()) return std::nullopt;
  return value;
}

std::string ConflictSummary::rowName(const SyncConflict& conflict) {
  auto data = decodeObject(conflict.localData);
  if (!data) data = decodeObject(conflict.serverData);
  if (data) {
    for (const char* field : kNameFields) {
      const auto found = data->find(field);
      if (found != data->end() && found->is_string() && !found->get<std::string>().empty())
        return found->get<std::string>();
    }
  }
  return conflict.rowId;
}

std::string ConflictSummary::scopeLabel(const std::string& scope, std::string_view language) {
  const std::string key = "syncScope" + scope;
  if (!Translations::compiled().contains(key)) return scope;
  return tr(key, language);
}

std::string ConflictSummary::kindTextFor(const std::string& kind, std::string_view language) {
  if (kind == "version_conflict") return tr("syncKindVersion", language);
  if (kind == "server_won") return tr("syncKindServerWon", language);
  if (kind == "deleted") return tr("syncKindDeleted", language);
  if (kind == "possible_duplicate") return tr("syncKindDuplicate", language);
  return tr("syncKindRejected", language);
}

std::vector<ConflictChoice> ConflictSummary::choicesFor(const std::string& kind) {
  if (kind == "possible_duplicate")
    return {{ConflictAnswer::keepBoth, "keep-both-", "syncKeepBoth", true},
            {ConflictAnswer::dismiss, "dismiss-", "syncDropDuplicate", false}};
  if (kind == "version_conflict")
    return {{ConflictAnswer::keepMine, "keep-mine-", "syncKeepMine", true},
            {ConflictAnswer::takeServer, "take-server-", "syncTakeServer", false}};
  return {{ConflictAnswer::dismiss, "dismiss-", "syncDismiss", false}};
}

ConflictSummary ConflictSummary::of(const SyncConflict& conflict, std::string_view language) {
  ConflictSummary summary;
  summary.title = inInterfaceDirection(
      scopeLabel(conflict.scope, language) + " · " + isolated(rowName(conflict), language), language);
  summary.kindText = kindTextFor(conflict.kind, language);
  if (conflict.kind == "possible_duplicate" && conflict.message && !conflict.message->empty())
    summary.matches = inInterfaceDirection(isolated(*conflict.message, language), language);
  summary.notPermitted = conflict.message == std::optional<std::string>(kNotPermittedMessage);
  summary.fields = fieldLines(conflict, language);
  summary.choices = choicesFor(conflict.kind);
  return summary;
}

}  // namespace app
