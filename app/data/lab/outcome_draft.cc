/*
 * Holds the vocabularies of a delivery's outcome and turns a user's draft into a request body.
 * Three tables pair each server value with its label key; the value lists and the label lookups
 * both read them, so a choice and its label cannot drift apart. A draft should pass validate()
 * before toJson(), which checks nothing and only leaves out what does not belong to the outcome.
 * TripOutcomeState reads the opposite way, from the server's record.
 */
#include "data/lab/outcome_draft.h"

#include <json/json_members.h>
#include <json/json_numbers.h>
#include <text/trimmed_text.h>

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

namespace app {

namespace {

using Labels = std::vector<std::pair<std::string, std::string>>;

// The row order is the display order, since valuesOf copies it unchanged. The table is a local
// static, built on the first call, so it is ready even for code that runs during static
// initialisation, and the returned reference stays valid.
const Labels& outcomes() {
  static const Labels labels = {{"delivered", "qcOutcomeDelivered"},
                                {"partially_returned", "qcOutcomePartial"},
                                {"rejected", "qcOutcomeRejected"},
                                {"returned", "qcOutcomeReturned"}};
  return labels;
}

const Labels& reasons() {
  static const Labels labels = {{"customer_refused", "qcReasonCustomerRefused"},
                                {"slump_out_of_spec", "qcReasonSlump"},
                                {"temperature_out_of_spec", "qcReasonTemperature"},
                                {"time_limit_exceeded", "qcReasonTimeLimit"},
                                {"site_not_ready", "qcReasonSiteNotReady"},
                                {"excess_order", "qcReasonExcess"},
                                {"pump_breakdown", "qcReasonPump"},
                                {"truck_breakdown", "qcReasonTruck"},
                                {"other", "qcReasonOther"}};
  return labels;
}

const Labels& dispositions() {
  static const Labels labels = {{"waste", "qcDispWaste"},
                                {"reused", "qcDispReused"},
                                {"redosed", "qcDispRedosed"},
                                {"washed_out", "qcDispWashedOut"}};
  return labels;
}

// Takes only the first half of each pair; the label keys stay behind in the table.
std::vector<std::string> valuesOf(const Labels& labels) {
  std::vector<std::string> values;
  for (const auto& [value, key] : labels) values.push_back(value);
  return values;
}

// Goes through the rows in order and compares exactly, case included. The tables hold at most nine
// rows, so a plain search is enough.
std::string labelOf(const Labels& labels, std::string_view value, const char* fallback) {
  for (const auto& [known, key] : labels)
    if (known == value) return key;
  return fallback;
}

}  // namespace

// The list is made once and kept, so callers may hold the reference.
const std::vector<std::string>& outcomeValues() {
  static const std::vector<std::string> values = valuesOf(outcomes());
  return values;
}

const std::vector<std::string>& returnReasonValues() {
  static const std::vector<std::string> values = valuesOf(reasons());
  return values;
}

const std::vector<std::string>& dispositionValues() {
  static const std::vector<std::string> values = valuesOf(dispositions());
  return values;
}

std::string qcOutcomeLabel(std::string_view outcome) { return labelOf(outcomes(), outcome, "qcOutcomeDelivered"); }

std::string returnReasonLabel(std::string_view reason) { return labelOf(reasons(), reason, "qcReasonOther"); }

std::string dispositionLabel(std::string_view disposition) {
  return labelOf(dispositions(), disposition, "qcDispWaste");
}

fw::Json OutcomeDraft::toJson() const {
  fw::Json body = fw::Json::object();
  body["outcome"] = outcome;
  // Return fields may still be set after the user switches back to "delivered". A draft with 2.5
  // m³ and a reason then sends only its outcome and, if present, its notes.
  const bool delivered = outcome == "delivered";
  if (!delivered && returnedVolumeM3) body["returnedVolumeM3"] = *returnedVolumeM3;
  if (!delivered && returnReasonCategory) body["returnReasonCategory"] = *returnReasonCategory;
  if (isReturn() && returnDisposition) body["returnDisposition"] = *returnDisposition;
  // Notes do not depend on the outcome, so they are sent for a full delivery too.
  std::string trimmed = fw::trimmedText(notes);
  if (!trimmed.empty()) body["notes"] = std::move(trimmed);
  return body;
}

std::optional<std::string> OutcomeDraft::validate(double tripVolumeM3) const {
  const std::vector<std::string>& known = outcomeValues();
  // This comes first because the later rules treat anything but "delivered" as a return; an
  // unknown outcome would otherwise be reported as a missing reason.
  if (std::find(known.begin(), known.end(), outcome) == known.end()) return "qcOutcomeRequired";
  // The missing volume is tested before it is dereferenced. For a trip of 8 m³, 7.5 passes, but 0
  // and 8 fail, since a partial return must leave something delivered. A trip volume of 0 sets no
  // upper bound. "rejected" and "returned" need no volume.
  if (outcome == "partially_returned" &&
      (!returnedVolumeM3 || *returnedVolumeM3 <= 0 || (tripVolumeM3 > 0 && *returnedVolumeM3 >= tripVolumeM3)))
    return "qcReturnedVolumeInvalid";
  if (outcome != "delivered" && !returnReasonCategory) return "qcReasonRequired";
  if (outcome != "delivered" && !returnDisposition) return "qcDispositionRequired";
  return std::nullopt;
}

std::optional<TripOutcomeState> TripOutcomeState::fromJson(const fw::Json& value) {
  if (!value.is_object()) return std::nullopt;
  std::optional<std::string> outcome = fw::json::optionalNonEmptyString(value, "outcome");
  // Without an outcome the other members mean nothing, so the whole record is none and the caller
  // can tell "not recorded yet" from a recorded outcome.
  if (!outcome) return std::nullopt;
  TripOutcomeState state;
  // The outcome is kept as sent, without a check against outcomeValues().
  state.outcome = std::move(*outcome);
  state.returnedVolumeM3 = fw::json::optionalReal(value, "returnedVolumeM3");
  state.returnReasonCategory = fw::json::optionalNonEmptyString(value, "returnReasonCategory");
  state.returnDisposition = fw::json::optionalNonEmptyString(value, "returnDisposition");
  state.ncId = fw::json::optionalNonEmptyString(value, "ncId");
  return state;
}

}  // namespace app
