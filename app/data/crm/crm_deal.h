#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "json/json.h"

namespace app {

// An opportunity (the server's word) of the sales pipeline.
struct CrmDeal {
  // Days in one stage from which an open deal is rotting.
  static constexpr std::int64_t kRottingDays = 5;

  std::string id;
  std::string title;
  std::optional<std::string> customerId;
  // "customerName"; only when that is missing or null, "accountName".
  std::optional<std::string> customerName;
  std::optional<std::string> accountStage;
  std::optional<std::string> leadId;
  std::optional<std::string> leadName;
  std::string stage = "prospect";         // a deal-stage word
  std::string dealType = "new_business";  // a deal-type word
  std::optional<double> probability;
  std::optional<double> stageProbability;
  std::optional<double> expectedVolumeM3;
  std::optional<double> expectedAmount;
  std::optional<std::string> currency;
  std::optional<std::string> expectedCloseDate;
  std::optional<std::string> stageChangedAt;
  std::optional<std::int64_t> daysInStage;
  std::optional<std::string> wonAt;
  std::optional<std::string> lostAt;
  std::optional<std::string> lostReason;
  std::optional<std::string> ownerId;
  std::optional<std::string> ownerName;
  std::optional<std::string> projectSite;
  std::optional<std::string> competitor;
  std::optional<std::string> leadSource;
  std::optional<std::string> primaryContactId;
  fw::Json customFields = fw::Json::object();
  std::int64_t quoteCount = 0;
  std::optional<std::string> createdAt;
  std::int64_t version = 0;

  static CrmDeal fromJson(const fw::Json& object);

  // Open: neither won nor lost (a stage outside the five counts as open).
  bool isOpen() const { return !isWon() && !isLost(); }
  bool isWon() const { return stage == "won"; }
  bool isLost() const { return stage == "lost"; }
  bool isExpansion() const { return dealType != "new_business"; }
  // Whole days in the current stage: the server's "daysInStage", else the days from
  // "stageChangedAt" (or "createdAt") to `nowMs`, never below 0; 0 when neither parses.
  std::int64_t ageInStage(std::int64_t nowMs) const;
  bool isRotting(std::int64_t nowMs) const { return isOpen() && ageInStage(nowMs) >= kRottingDays; }
  bool hasAccount() const { return customerId.has_value() || leadId.has_value(); }
  // The customer's name, else the lead's (may be none).
  std::optional<std::string> accountLabel() const { return customerName ? customerName : leadName; }

  bool operator==(const CrmDeal&) const = default;
};

}  // namespace app
