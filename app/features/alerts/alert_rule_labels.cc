/*
 * Turns alert event types, rule parameters and parameter fields into text in the given language.
 * The functions keep no state of their own, so the caller passes the language each time.
 */
#include "features/alerts/alert_rule_labels.h"

#include <algorithm>

#include "base/i18n/tr.h"
#include "base/i18n/translations.h"
#include "base/time/rtl_text.h"

namespace app {

std::string alertEventTypeLabel(const std::string& eventType, bool rawFallback, std::string_view language) {
  std::string key = "alertEvent_" + eventType;
  // The prefix is 11 characters long, so only the type itself is rewritten: "trip.late" gives
  // "alertEvent_trip_late". A longer or shorter prefix needs another offset here.
  std::replace(key.begin() + 11, key.end(), '.', '_');
  if (Translations::compiled().contains(key)) return tr(key, language);
  if (rawFallback) return eventType;
  return tr("alertEventOther", language);
}

std::string alertRuleParamsLabel(const AlertTrigger& trigger, const std::optional<fw::Json>& conditions,
                                 std::string_view language) {
  const AlertParams params = trigger.paramsFor(conditions);
  std::string line;
  // Values are matched to fields by position, and the shorter of the two lists ends the line.
  for (std::size_t i = 0; i < trigger.fields.size() && i < params.size(); ++i) {
    const AlertTriggerField& field = trigger.fields[i];
    if (!line.empty()) line += " · ";
    line +=
        field.label.resolve(language) + " " + isolateLeftToRight(params[i].second + " " + field.unit.resolve(language));
  }
  return line;
}

std::string alertRuleFieldLabel(const AlertTriggerField& field, std::string_view language) {
  return field.label.resolve(language) + " (" + field.rangeText() + " " + field.unit.resolve(language) + ")";
}

}  // namespace app
