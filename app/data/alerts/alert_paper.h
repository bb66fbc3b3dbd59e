#pragma once

#include <optional>
#include <string>

#include "data/alerts/fleet_alert_entry.h"
#include "data/notifications/renew_target.h"

namespace app {

// The vehicle or driver paper that a fleet alert speaks of. Built only by alertPaper.
class AlertPaper {
 public:
  const std::string& subjectKind() const { return subjectKind_; }  // "vehicle" or "driver"
  const std::string& subjectId() const { return subjectId_; }
  const std::optional<std::string>& paperKind() const { return paperKind_; }

  // "/vehicles/<id>" for a vehicle, "/more/drivers/<id>" for a driver.
  std::string ownerRoute() const;
  // The paper to renew: none without a paper kind; never a fleet document id.
  std::optional<RenewTarget> target() const;

  bool operator==(const AlertPaper&) const = default;

 private:
  friend std::optional<AlertPaper> alertPaper(const FleetAlertEntry& alert);
  AlertPaper(std::string subjectKind, std::string subjectId, std::optional<std::string> paperKind)
      : subjectKind_(std::move(subjectKind)), subjectId_(std::move(subjectId)), paperKind_(std::move(paperKind)) {}

  std::string subjectKind_;
  std::string subjectId_;
  std::optional<std::string> paperKind_;
};

// Which paper the alert names, read from its description and else its title (lower-cased
// by Unicode's rules, keywords in English, French and Arabic matched as plain substrings,
// the paper kinds tried in a fixed order); none when it names neither a vehicle nor a
// driver, or no paper at all.
std::optional<AlertPaper> alertPaper(const FleetAlertEntry& alert);

// The vehicle the alert is about: the vehicle reference's id when not empty, else its
// vehicle id, else empty.
std::string alertVehicleId(const FleetAlertEntry& alert);

}  // namespace app
