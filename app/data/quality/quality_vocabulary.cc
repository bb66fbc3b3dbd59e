/*
 * Holds the quality value lists and derives labels and chip colours from them. A key function
 * looks its value up in one list and puts that list's prefix before it; the label function
 * translates the key or falls back to the raw value. The lists are function-local statics, built
 * on first call, so one can be built from another whatever the order of static initialisation.
 */
#include "data/quality/quality_vocabulary.h"

#include <algorithm>

#include "base/i18n/tr.h"

namespace app {

namespace {

// The match is exact, including case: "root_cause" with "qmNcSt_" gives "qmNcSt_root_cause",
// "Root_cause" gives none. The prefix keeps equal values of different lists apart, as
// "containment" is both a status and an action kind.
std::optional<std::string> keyIn(const std::vector<std::string>& values, const char* prefix, std::string_view value) {
  if (std::find(values.begin(), values.end(), value) == values.end()) return std::nullopt;
  return std::string(prefix) + std::string(value);
}

const std::vector<std::string>& labelledChannels() {
  // "client_app" has to stay last, because the offered channels are this list without its final
  // entry. A new channel for the staff form goes before it.
  static const std::vector<std::string> kChannels = {"phone", "email", "visit", "letter", "other", "client_app"};
  return kChannels;
}

}  // namespace

const std::vector<std::string>& ncStatuses() {
  static const std::vector<std::string> kValues = {"open",         "containment", "root_cause", "action_plan",
                                                   "verification", "closed",      "cancelled"};
  return kValues;
}

const std::vector<std::string>& complaintStatuses() {
  static const std::vector<std::string> kValues = {"received", "investigating", "responded", "closed", "rejected"};
  return kValues;
}

const std::vector<std::string>& ncSeverities() {
  static const std::vector<std::string> kValues = {"minor", "major", "critical"};
  return kValues;
}

const std::vector<std::string>& ncSources() {
  static const std::vector<std::string> kValues = {"load",     "complaint", "internal_audit",  "supplier",
                                                   "incident", "process",   "customer_return", "other"};
  return kValues;
}

const std::vector<std::string>& complaintCategories() {
  static const std::vector<std::string> kValues = {"quality", "delay", "quantity", "behaviour", "billing", "other"};
  return kValues;
}

const std::vector<std::string>& complaintChannels() {
  static const std::vector<std::string> kValues(labelledChannels().begin(), labelledChannels().end() - 1);
  return kValues;
}

const std::vector<std::string>& actionKinds() {
  static const std::vector<std::string> kValues = {"corrective", "preventive", "containment", "improvement"};
  return kValues;
}

std::optional<std::string> ncStatusKey(std::string_view value) { return keyIn(ncStatuses(), "qmNcSt_", value); }
std::optional<std::string> complaintStatusKey(std::string_view value) {
  return keyIn(complaintStatuses(), "qmCpSt_", value);
}
std::optional<std::string> ncSeverityKey(std::string_view value) { return keyIn(ncSeverities(), "qmSev_", value); }
std::optional<std::string> ncSourceKey(std::string_view value) { return keyIn(ncSources(), "qmSrc_", value); }
std::optional<std::string> complaintCategoryKey(std::string_view value) {
  return keyIn(complaintCategories(), "qmCat_", value);
}
// Looks in the full list, not the offered one, so a complaint with the channel "client_app" still
// gets its label.
std::optional<std::string> complaintChannelKey(std::string_view value) {
  return keyIn(labelledChannels(), "qmCh_", value);
}
std::optional<std::string> actionKindKey(std::string_view value) { return keyIn(actionKinds(), "qmAct_", value); }

std::string qmLabel(QmKeyFunction keyOf, std::string_view value, std::string_view language) {
  const std::optional<std::string> key = keyOf(value);
  // A value the lists do not know yet is shown as it came instead of leaving the label blank.
  return key ? tr(*key, language) : std::string(value);
}

// One table serves both status lists, pairing steps of similar progress: "verification" and
// "responded" share a colour, and "closed" belongs to both. "cancelled" has no line of its own and
// takes the final grey.
std::uint32_t qmStatusColour(std::string_view status) {
  if (status == "open" || status == "received") return 0xF79527;
  if (status == "containment" || status == "investigating") return 0xB45309;
  if (status == "root_cause" || status == "action_plan") return 0x7C3AED;
  if (status == "verification" || status == "responded") return 0x1D4ED8;
  if (status == "closed") return 0x16A34A;
  if (status == "rejected") return 0xDC3545;
  return 0x6B7280;
}

std::uint32_t qmSeverityColour(std::string_view severity) {
  if (severity == "critical") return 0xDC3545;
  if (severity == "major") return 0xF79527;
  return 0x6B7280;
}

}  // namespace app
