#pragma once

#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// A material the server found short for a deal line.
struct CrmLineShortage {
  std::string label;
  double needed = 0;
  double available = 0;
  std::string unit;

  static CrmLineShortage fromJson(const fw::Json& object);
};

// The server's check of the materials a deal line needs.
struct CrmLineStock {
  std::string status = "unknown";  // "ok", "short" or "unknown", others kept
  std::vector<CrmLineShortage> shortages;

  static CrmLineStock fromJson(const fw::Json& object);

  bool isShort() const { return status == "short"; }
  bool isOk() const { return status == "ok"; }
};

// One product line of a deal.
struct CrmDealLine {
  std::string label;
  double volumeM3 = 0;
  std::string unit = "m3";
  double unitPrice = 0;
  std::optional<std::string> mixId;  // a concrete mix of the catalogue
  std::optional<CrmLineStock> stock;

  static CrmDealLine fromJson(const fw::Json& object);
  // "label", "volumeM3", "unit", "unitPrice" (reals) and "mixId" when it is not empty.
  fw::Json toJson() const;
};

}  // namespace app
