#pragma once

#include <json/json.h>
#include <state/family.h>
#include <state/future_provider.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "data/notifications/renew_target.h"

namespace app {

// One row of the server's list of papers to renew.
struct RenewItem {
  std::string entityType;    // empty when absent
  std::string entityId;      // empty when absent
  std::string name;          // the owner's name; empty when absent
  std::string documentType;  // "other" when absent
  std::string status;        // "expired", "expiring" or "missing"; "expiring" for anything else
  std::optional<std::string> expiresAt;
  std::optional<std::string> documentNumber;
  std::optional<std::string> documentId;

  static RenewItem fromJson(const fw::Json& json);
  bool isTruck() const { return entityType == "vehicle"; }
  bool isMissing() const { return status == "missing"; }
  RenewTarget target() const { return RenewTarget{entityType, entityId, documentType, documentId}; }
};

// The papers of one organisation that are expired, expire within `soonDays` or are
// missing, with the server's counts.
struct PapersToRenew {
  int soonDays = 30;
  int expired = 0;
  int expiring = 0;
  std::vector<RenewItem> items;

  // A body that is not an object reads as an empty one. Items that are not objects, not
  // a vehicle's or a driver's, or without an owner id are left out. A count given as a
  // number is made whole, as a text is the number it spells (0 when none), and when
  // absent is the number of remaining items with that status.
  static PapersToRenew fromJson(const fw::Json& json);

  // The first item of the target's owner and kind (the document id takes no part).
  std::optional<RenewItem> find(const RenewTarget& target) const;
};

// The expiry suggested for a renewed paper. The default is `today` plus one year. A
// readable current expiry that is due (its day no later than `today` plus `windowDays`)
// suggests its own day plus one year when that lies after `today`. Plus one year keeps
// the month and day, 29 February becoming 28 February.
std::chrono::year_month_day suggestedRenewExpiry(const std::optional<std::string>& currentExpiry, int windowDays,
                                                 std::chrono::year_month_day today);

// GET "/papers/to-renew?orgId=…" of an organisation: none without an organisation, without
// "maintenance.read" or "maintenance.manage" (watched) or on a 403 answer, all three
// without a request failing; any other failure is the value's error. Released when no
// screen watches it.
extern const fw::FutureProviderFamily<std::optional<PapersToRenew>, std::optional<std::string>> papersToRenewProvider;

}  // namespace app
