#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/json.h"

namespace app {

struct CrmActivity;

// A customer of the organisation as the CRM sees it, read from a row of the client
// directory.
struct CrmClient {
  std::string id;
  std::string name;
  std::optional<std::string> clientCode;
  std::optional<std::string> taxId;
  std::optional<std::string> commercialRegistration;
  std::optional<std::string> statisticalIdentifier;
  std::optional<std::string> taxArticle;
  std::optional<std::string> gerantName;  // the company's legal manager
  std::optional<std::string> gerantBirthDate;
  std::optional<std::string> gerantBirthPlace;
  std::optional<std::string> gerantIdNumber;
  std::optional<std::string> gerantIdExpiresAt;
  std::optional<std::string> phone;
  std::optional<std::string> contactName;
  std::optional<std::string> contactPhone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> notes;
  fw::Json customFields = fw::Json::object();
  std::optional<std::string> lastCallAt;
  std::optional<std::string> lastKind;
  std::int64_t callCount = 0;
  std::optional<std::string> nextFollowUpAt;
  std::optional<std::int64_t> orderCount;
  std::optional<std::string> lastOrderAt;

  static CrmClient fromDirectoryRow(const fw::Json& row);

  // The call figures recomputed from a log: the conversations counted, the latest
  // "occurredAt" among them (the first of equal ones) with its kind, the earliest due time
  // of an open follow-up; `orderCount` replaces the client's when given.
  CrmClient withLog(const std::vector<CrmActivity>& log, std::optional<std::int64_t> orderCount = std::nullopt) const;

  // "nextFollowUpAt" parses and lies before `nowMs` (UTC).
  bool followUpOverdue(std::int64_t nowMs) const;

  bool operator==(const CrmClient&) const = default;
};

}  // namespace app
