/*
 * Works out which paper an alert concerns and whose it is by searching the alert's text for
 * keywords. alertPaper first settles the vehicle and driver ids, then looks for a specific paper
 * kind, then for a general word for a document. The resulting AlertPaper leads to the owner's page
 * and, when the kind is known, to a renewal target.
 */
#include "data/alerts/alert_paper.h"

#include <text/letter_case.h>

#include <array>
#include <string_view>
#include <vector>

namespace app {

namespace {

// Keywords must be written in lower case, because only the alert's text is lower-cased before the
// search.
struct KindKeywords {
  std::string_view kind;
  std::vector<std::string_view> keywords;
};

// Tried in this order: the bare Arabic word for licence of the last row is also part of
// the transport authorisation of the first.
const std::array<KindKeywords, 7> kKinds{{
    {"transport_authorization",
     {"transport authorisation", "transport authorization", "autorisation de transport", "رخصة النقل"}},
    {"autorisation_circulation",
     {"circulation authorisation", "circulation authorization", "autorisation de circulation", "ترخيص السير"}},
    {"technical_inspection",
     {"technical inspection", "contrôle technique", "controle technique", "المعاينة التقنية", "الفحص التقني"}},
    {"registration", {"registration", "carte grise", "البطاقة الرمادية"}},
    {"insurance", {"insurance", "assurance", "التأمين"}},
    {"vignette", {"vignette", "القسيمة"}},
    {"license", {"licence", "license", "permis", "رخصة السياقة", "رخصة القيادة", "رخصة"}},
}};

constexpr std::array<std::string_view, 8> kGeneralWords{"document",      "paper",         "papier", "autorisation",
                                                        "authorisation", "authorization", "وثيقة",  "ترخيص"};

bool holds(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

// Row order decides, not position in the text: "assurance et carte grise" gives "registration",
// whose row comes before "insurance". The returned view points at a literal, so it outlives the
// text.
std::optional<std::string_view> kindIn(const std::string& text) {
  const std::string lower = fw::lowerCasedText(text);
  for (const auto& row : kKinds) {
    for (std::string_view word : row.keywords)
      if (holds(lower, word)) return row.kind;
  }
  return std::nullopt;
}

std::string idOf(const std::optional<AlertRef>& ref, const std::optional<std::string>& id) {
  if (ref && !ref->id.empty()) return ref->id;
  return id.value_or("");
}

}  // namespace

// Passes an empty paper kind, so a route can be built even when paperKind_ is none.
std::string AlertPaper::ownerRoute() const {
  return RenewTarget{subjectKind_, subjectId_, {}, std::nullopt}.ownerRoute();
}

std::optional<RenewTarget> AlertPaper::target() const {
  if (!paperKind_) return std::nullopt;
  return RenewTarget{subjectKind_, subjectId_, *paperKind_, std::nullopt};
}

std::string alertVehicleId(const FleetAlertEntry& alert) { return idOf(alert.vehicle, alert.vehicleId); }

std::optional<AlertPaper> alertPaper(const FleetAlertEntry& alert) {
  const std::string vehicleId = alertVehicleId(alert);
  const std::string driverId = idOf(alert.driver, alert.driverId);
  // From here on at least one id is set, so each branch below that finds no vehicle id can use the
  // driver id.
  if (vehicleId.empty() && driverId.empty()) return std::nullopt;
  std::optional<std::string_view> kind = kindIn(alert.description.value_or(""));
  if (!kind) kind = kindIn(alert.title);
  // A licence belongs to the driver, even when a vehicle is also named. With only a vehicle, the
  // kind is dropped, so target() gives none while ownerRoute() still works.
  if (kind == "license") {
    if (driverId.empty()) return AlertPaper("vehicle", vehicleId, std::nullopt);
    return AlertPaper("driver", driverId, std::string(*kind));
  }
  if (kind) {
    if (!vehicleId.empty()) return AlertPaper("vehicle", vehicleId, std::string(*kind));
    return AlertPaper("driver", driverId, std::string(*kind));
  }
  // The space keeps the end of the title and the start of the description from forming a keyword
  // together.
  const std::string both = fw::lowerCasedText(alert.title + " " + alert.description.value_or(""));
  for (std::string_view word : kGeneralWords) {
    if (!holds(both, word)) continue;
    if (!vehicleId.empty()) return AlertPaper("vehicle", vehicleId, std::nullopt);
    return AlertPaper("driver", driverId, std::nullopt);
  }
  return std::nullopt;
}

}  // namespace app
