#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

// The outcome of a delivered load: delivered in full, partly returned, rejected or
// returned, with what came back and what was done with it.
namespace app {

// The outcomes in the order of their chips; the return reasons and the dispositions in
// the order of their drop-downs.
const std::vector<std::string>& outcomeValues();
const std::vector<std::string>& returnReasonValues();
const std::vector<std::string>& dispositionValues();

// The label keys: an outcome that is not one of the three returns reads as
// "qcOutcomeDelivered", an unknown reason as "qcReasonOther", an unknown disposition as
// "qcDispWaste".
std::string qcOutcomeLabel(std::string_view outcome);
std::string returnReasonLabel(std::string_view reason);
std::string dispositionLabel(std::string_view disposition);

struct OutcomeDraft {
  std::string outcome = "delivered";
  std::optional<double> returnedVolumeM3;  // only for "partially_returned"
  std::optional<std::string> returnReasonCategory;
  std::optional<std::string> returnDisposition;
  std::string notes;

  bool isReturn() const { return outcome != "delivered"; }

  // "outcome"; for a return its "returnedVolumeM3", "returnReasonCategory" and
  // "returnDisposition" when present; "notes" trimmed when not blank. Nothing of a return
  // for "delivered", even when return fields were chosen.
  fw::Json toJson() const;

  // The first rule broken, as a translation key: "qcOutcomeRequired",
  // "qcReturnedVolumeInvalid" (a partial return must be above 0 and, for a trip volume
  // above 0, below it), "qcReasonRequired", "qcDispositionRequired"; none when valid.
  std::optional<std::string> validate(double tripVolumeM3) const;
};

// The outcome already recorded for a trip, as its batch record carries it; none unless
// the value is an object with a non-empty "outcome".
struct TripOutcomeState {
  std::string outcome;
  std::optional<double> returnedVolumeM3;
  std::optional<std::string> returnReasonCategory;
  std::optional<std::string> returnDisposition;
  std::optional<std::string> ncId;

  static std::optional<TripOutcomeState> fromJson(const fw::Json& value);
};

}  // namespace app
