#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

struct CrmActivity;

// A prospect not yet, or just, turned into a client.
struct CrmLead {
  std::string id;
  std::string name;
  std::optional<std::string> companyName;
  std::optional<std::string> contactName;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> website;
  std::optional<std::string> industry;
  std::optional<std::string> companySize;
  std::optional<std::string> address;
  std::string source = "other";  // a lead-source word
  std::string status = "new";    // a lead-status word
  std::optional<std::string> ownerId;
  std::optional<std::string> ownerName;
  std::optional<std::string> customerId;  // the client the lead was converted into
  std::optional<std::string> customerName;
  std::optional<std::string> notes;
  std::optional<std::string> nextFollowUpAt;
  std::optional<std::string> lostReason;
  std::int64_t activityCount = 0;
  std::optional<std::string> lastActivityAt;
  std::optional<std::string> openFollowUpAt;  // the earliest open follow-up's due time
  std::int64_t dealCount = 0;
  std::optional<std::string> createdAt;
  std::int64_t version = 0;  // sent back as "expectedVersion"

  static CrmLead fromJson(const fw::Json& object);
  // The lead as a row of the store, keys in a fixed order: "id", "name", "source",
  // "status", "activityCount", "dealCount" and "version" always, the others when set.
  fw::Json toJsonRow() const;
  // The lead with queued activities folded in: the latest "occurredAt" as its last
  // activity, the earliest open follow-up's "dueAt", the count grown by their number.
  CrmLead withQueued(const std::vector<CrmActivity>& activities) const;

  bool isWon() const { return status == "won"; }
  bool isLost() const { return status == "lost"; }
  bool isConverted() const { return customerId.has_value(); }
  // "openFollowUpAt", or "nextFollowUpAt" when that is none, parses and lies before
  // `nowMs` (UTC).
  bool followUpOverdue(std::int64_t nowMs) const;

  bool operator==(const CrmLead&) const = default;
};

}  // namespace app
