#pragma once

#include <glibmm/datetime.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "data/concrete/domain/concrete_plan.h"

namespace app {

// An hour and minute on the organisation's clock.
struct WallTime {
  int hour = 0;
  int minute = 0;

  bool operator==(const WallTime&) const = default;
};

// What the planning decision opens with: the order's confirmed date, else its delivery
// date (its first ten characters), else `today`; the hour and minute of its confirmed
// window start, else of its requested start, on the organisation's clock; none when the
// one taken does not read.
struct PlanningDecisionStart {
  std::chrono::year_month_day date;
  std::optional<WallTime> time;

  bool operator==(const PlanningDecisionStart&) const = default;
};
PlanningDecisionStart planningDecisionStart(const ConcreteOrder& order, std::string_view zone,
                                            std::chrono::year_month_day today);

// The planner's decision: an acceptance for a date ("YYYY-MM-DD") and, when a time was
// chosen, the UTC instant of that wall time in the organisation's zone (the wall time
// read as UTC for a zone the database lacks); or a decline with its trimmed reason.
struct PlanningDecision {
  bool approve = false;
  std::optional<std::string> reason;
  std::optional<std::string> confirmedDate;
  std::optional<Glib::DateTime> confirmedWindowStart;
};
PlanningDecision acceptPlanning(std::chrono::year_month_day date, std::optional<WallTime> time, std::string_view zone);

// A decline needs a reason of 3 characters (not bytes) or more once trimmed.
inline constexpr int kDeclineReasonMin = 3;
inline constexpr int kDeclineReasonMax = 300;
bool mayDecline(std::string_view reason);
// None when the reason is too short.
std::optional<PlanningDecision> declinePlanning(std::string_view reason);

// "YYYY-MM-DD".
std::string planDateText(std::chrono::year_month_day date);
// The day of a date or date-time text, read from its first ten characters once trimmed;
// none when it does not parse.
std::optional<std::chrono::year_month_day> planDayOf(const std::optional<std::string>& text);
// The hour and minute of an ISO 8601 instant on the organisation's clock; none when it
// does not parse.
std::optional<WallTime> orgWallTimeOf(const std::optional<std::string>& instant, std::string_view zone);

}  // namespace app
