#pragma once

#include <optional>
#include <string>

#include "data/notifications/notification_data.h"

namespace app {

// A paper to renew, named by a notification: the vehicle's or driver's document.
struct RenewTarget {
  std::string entityType;  // "vehicle" or "driver"
  std::string entityId;
  std::string documentType;
  std::optional<std::string> documentId;

  // None unless "entityType" is "vehicle" or "driver" and the trimmed "entityId" and
  // "documentType" each hold 1 to 64 characters.
  static std::optional<RenewTarget> fromParams(const NotificationData& params);

  // "/more/papers/renew?entityType=…&entityId=…&documentType=…[&documentId=…]".
  std::string route() const;

  // "entityType:entityId:documentType" (the document id takes no part).
  std::string key() const { return entityType + ":" + entityId + ":" + documentType; }
  bool isDriver() const { return entityType == "driver"; }
  bool isTruck() const { return entityType == "vehicle"; }
  // The owner's page: "/vehicles/<id>" or "/more/drivers/<id>", the id as one encoded
  // path segment, so that an id holding "/" or ".." names no other page.
  std::string ownerRoute() const;
  // "RenewTarget(<key>, <document id or null>)", for the log.
  std::string describe() const;

  // A driver's licence kept as a licence record (no fleet document id): the one target
  // that the licence form of the driver file renews.
  bool isDriverLicence() const {
    return entityType == "driver" && documentType == "license" && (!documentId || documentId->empty());
  }

  friend bool operator==(const RenewTarget&, const RenewTarget&) = default;
};

// The renewal target of a push message; a submitted paper names none.
std::optional<RenewTarget> renewTargetFromPush(const NotificationData& data);

}  // namespace app
