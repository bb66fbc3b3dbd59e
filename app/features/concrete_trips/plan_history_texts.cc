/*
 * Turns the raw names and JSON values of the planning history into lines for the reader. A list of
 * changes is walked once: each side of a change becomes text through `planValueTextIn`, the field
 * name becomes a label, and the two are joined. The routines with a Ref only look up the language
 * and zone and pass them to the `In` forms, which hold the rules and keep no state.
 */
#include "features/concrete_trips/plan_history_texts.h"

#include <json/json_text.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <regex>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/i18n/translations.h"
#include "base/time/rtl_text.h"
#include "data/concrete/concrete_labels.h"
#include "data/orgs/org_providers.h"

namespace app {

namespace {

constexpr std::string_view kNone = "—";
// Compared by exact name, before any value is formatted, so a change of one of these fields is
// dropped whatever it holds.
constexpr std::array<std::string_view, 5> kSkippedFields = {"plannedTenths", "requestedTenths", "tripNumber",
                                                            "overCapacity", "overAllocated"};

bool inDictionary(std::string_view key) { return Translations::compiled().contains(key); }

// Ignores case, so "plannedVolumeM3" counts as a volume. The cast to unsigned char matters because
// `std::tolower` is undefined for negative char values.
bool mentionsVolume(std::string_view field) {
  std::string lower(field);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("volume") != std::string::npos;
}

// Only the start is checked: "2027-03-01T10:00:00Z" matches, while the bare day "2027-03-01" does
// not and is shown as sent. The pattern is static, so it is compiled once.
bool isIsoDateTime(const std::string& text) {
  static const std::regex pattern("^[0-9]{4}-[0-9]{2}-[0-9]{2}T");
  return std::regex_search(text, pattern);
}

}  // namespace

std::string planActionLabelIn(std::string_view action, std::string_view language) {
  // "request.x" becomes "planAudit_request_x".
  std::string key = "planAudit_";
  for (char c : action) key += c == '.' ? '_' : c;
  return tr(inDictionary(key) ? std::string_view(key) : std::string_view("planAuditOther"), language);
}

std::string planActionLabel(fw::Ref& ref, std::string_view action) {
  return planActionLabelIn(action, ref.watch(localeProvider));
}

std::string planFieldLabelIn(std::string_view field, std::string_view language) {
  const std::string key = "planField_" + std::string(field);
  return inDictionary(key) ? tr(key, language) : std::string(field);
}

std::string planNoteTextIn(std::string_view text, std::string_view language) {
  if (text == "delivery created") return tr("planNoteCreated", language);
  if (text == "delivery created with initial assignment") return tr("planAuditReasonInitial", language);
  return std::string(text);
}

std::string planNoteText(fw::Ref& ref, std::string_view text) {
  return planNoteTextIn(text, ref.watch(localeProvider));
}

std::string planValueTextIn(std::string_view field, const std::optional<fw::Json>& value, bool orderStatuses,
                            std::string_view language, std::string_view zone) {
  // An absent value, a JSON null and an empty string all read as "—". This test comes first
  // because the later branches dereference `value`, and `is_string` must hold before `get_ref` may
  // be used.
  if (!value || value->is_null() || (value->is_string() && value->get_ref<const std::string&>().empty()))
    return std::string(kNone);
  if (value->is_boolean()) return tr(value->get<bool>() ? "planYes" : "planNo", language);
  if (value->is_number())
    return mentionsVolume(field) ? planVolume(value->get<double>(), language) : fw::textOf(*value);
  const std::string text = fw::textOf(*value);
  // Tested before the date and note rules, so that a status code always goes through the status
  // labels. The same code may need another label for an order than for a trip, hence the flag.
  if (field == "status") return tr(orderStatuses ? orderStatusKey(text) : tripStatusKey(text), language);
  if (isIsoDateTime(text)) return formatPlanTimeIn(text, zone, language);
  return planNoteTextIn(text, language);
}

std::vector<std::string> planChangeLinesIn(const std::vector<PlanFieldChange>& changes, bool orderStatuses,
                                           std::string_view language, std::string_view zone) {
  std::vector<std::string> lines;
  for (const PlanFieldChange& change : changes) {
    if (std::find(kSkippedFields.begin(), kSkippedFields.end(), change.field) != kSkippedFields.end()) continue;
    const std::string after = planValueTextIn(change.field, change.after, orderStatuses, language, zone);
    const std::string label = planFieldLabelIn(change.field, language) + ": ";
    // No earlier value at all means the field was set for the first time, so there is no arrow. A
    // `before` that holds JSON null is not absent: it goes on and gives "— → after".
    if (!change.before) {
      if (after != kNone) lines.push_back(label + isolateLeftToRight(after));
      continue;
    }
    const std::string before = planValueTextIn(change.field, change.before, orderStatuses, language, zone);
    // The texts are compared, not the raw values, so a change from null to "" (both "—") gives no
    // line.
    if (before == after) continue;
    // Both sides and the arrow are isolated as one piece, so right-to-left text around them cannot
    // swap old and new.
    lines.push_back(label + isolateLeftToRight(before + " → " + after));
  }
  return lines;
}

std::vector<std::string> planChangeLines(fw::Ref& ref, const std::vector<PlanFieldChange>& changes,
                                         bool orderStatuses) {
  std::string zone = ref.watch(orgTimezoneProvider);
  // Stands in for an empty zone, so that date-times are still formatted on a named clock.
  if (zone.empty()) zone = "Africa/Algiers";
  return planChangeLinesIn(changes, orderStatuses, ref.watch(localeProvider), zone);
}

}  // namespace app
