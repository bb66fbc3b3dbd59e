#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/gps/gps_device_profile.h"
#include "json/json.h"

namespace app {

// The record of bringing one tracker online on one vehicle, from "draft" to "active".
struct GpsInstallation {
  std::string id;
  std::string organizationId;
  std::string profileId;
  std::string deviceId;
  std::string vehicleId;  // empty when the tracker is not on a vehicle
  std::string deviceName;
  std::string serialNumber;
  std::string simPhoneNumber;
  std::string simPhoneNumberMasked;
  std::string simOperator;
  std::string simIccid;
  std::string simImei;
  std::string simIccidMasked;
  std::string simImeiMasked;
  std::string originalServerHost;
  std::optional<std::int64_t> originalServerPort;
  std::string targetServerHost;
  std::optional<std::int64_t> targetServerPort;
  std::string targetProtocol;
  std::string status = "draft";
  std::int64_t currentStep = 1;
  std::int64_t attemptCount = 0;
  std::string verifiedAt;
  std::string completedAt;
  std::string createdAt;
  std::string updatedAt;
  std::optional<GpsDeviceProfile> profile;  // read, never written back

  static GpsInstallation fromJson(const fw::Json& object);
  // Every member above but the profile, in this order.
  fw::Json toJson() const;

  bool isActive() const { return status == "active"; }
  // The IMEI and ICCID prefer their clear form, the phone number its masked one.
  const std::string& imeiDisplay() const { return simImei.empty() ? simImeiMasked : simImei; }
  const std::string& iccidDisplay() const { return simIccid.empty() ? simIccidMasked : simIccid; }
  const std::string& simDisplay() const { return simPhoneNumberMasked.empty() ? simPhoneNumber : simPhoneNumberMasked; }

  bool operator==(const GpsInstallation&) const = default;
};

}  // namespace app
