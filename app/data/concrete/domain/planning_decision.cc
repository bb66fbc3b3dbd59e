/*
 * Reads the texts stored with an order into the day and wall time a planning decision opens with,
 * and turns the planner's choice into a decision record. Days are handled as plain calendar dates,
 * while times pass through the zone both ways: to local when read, to UTC when accepted. The
 * functions share no state, and a text that does not parse gives none.
 */
#include "data/concrete/domain/planning_decision.h"

#include <glib.h>
#include <text/trimmed_text.h>

#include <utility>

#include "base/time/iso_date_time.h"
#include "base/time/org_time.h"
#include "data/concrete/domain/iso_instant.h"

namespace app {

std::optional<std::chrono::year_month_day> planDayOf(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string trimmed = fw::trimmedText(*text);
  // The cut comes before parsing, so the written day stands whatever the zone:
  // "2024-05-03T23:30:00Z" is 3 May. A shorter text is taken whole.
  const std::optional<Glib::DateTime> parsed = parseIsoDateTime(std::string_view(trimmed).substr(0, 10));
  if (!parsed) return std::nullopt;
  return std::chrono::year_month_day{std::chrono::year(parsed->get_year()),
                                     std::chrono::month(static_cast<unsigned>(parsed->get_month())),
                                     std::chrono::day(static_cast<unsigned>(parsed->get_day_of_month()))};
}

std::optional<WallTime> orgWallTimeOf(const std::optional<std::string>& text, std::string_view zone) {
  if (!text) return std::nullopt;
  const std::optional<Glib::DateTime> instant = parseIsoDateTime(fw::trimmedText(*text));
  if (!instant) return std::nullopt;
  // Here the zone does count: 23:30 UTC reads as 0:30 at UTC+1.
  const Glib::DateTime local = toOrgLocal(instant->to_utc(), zone);
  return WallTime{local.get_hour(), local.get_minute()};
}

PlanningDecisionStart planningDecisionStart(const ConcreteOrder& order, std::string_view zone,
                                            std::chrono::year_month_day today) {
  PlanningDecisionStart start;
  // Presence decides, not readability: a confirmed date that does not parse leads to `today`, not
  // to the delivery date.
  const std::optional<std::string> day =
      order.confirmedDate ? order.confirmedDate : std::optional<std::string>(order.deliveryDate);
  start.date = planDayOf(day).value_or(today);
  // The confirmed start when there is one, even one that does not read: a planner's
  // confirmation is not replaced by what was asked for.
  start.time = orgWallTimeOf(order.confirmedWindowStart ? order.confirmedWindowStart : order.requestedStartAt, zone);
  return start;
}

std::string planDateText(std::chrono::year_month_day date) {
  return zeroPadded(static_cast<int>(date.year()), 4) + "-" + zeroPadded(static_cast<unsigned>(date.month()), 2) + "-" +
         zeroPadded(static_cast<unsigned>(date.day()), 2);
}

PlanningDecision acceptPlanning(std::chrono::year_month_day date, std::optional<WallTime> time, std::string_view zone) {
  PlanningDecision decision;
  decision.approve = true;
  decision.confirmedDate = planDateText(date);
  // The date stays the local day even when the instant falls on another UTC day: 00:30 on 4 May at
  // UTC+1 is stored as 23:30 on 3 May.
  if (time)
    decision.confirmedWindowStart =
        orgLocalToUtc(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day())), time->hour, time->minute, zone);
  return decision;
}

bool mayDecline(std::string_view reason) {
  const std::string trimmed = fw::trimmedText(reason);
  // "été" passes with 3 characters in 5 bytes.
  return g_utf8_strlen(trimmed.data(), static_cast<gssize>(trimmed.size())) >= kDeclineReasonMin;
}

std::optional<PlanningDecision> declinePlanning(std::string_view reason) {
  if (!mayDecline(reason)) return std::nullopt;
  PlanningDecision decision;
  decision.reason = fw::trimmedText(reason);
  return decision;
}

}  // namespace app
