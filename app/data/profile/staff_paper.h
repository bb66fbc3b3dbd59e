#pragma once

#include <json/json.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// A personal or truck paper that a member sent for review, with its review state.
struct StaffPaper {
  std::string id;
  std::string kind;
  std::string status;
  std::optional<std::string> number;
  std::optional<std::string> category;
  std::optional<std::string> expiry;
  std::optional<std::string> rejectReason;
  std::optional<std::string> personName;
  std::string mimeType;
  std::optional<std::string> vehicleId;
  std::optional<std::string> vehicleName;

  // "id" in its text form ("null" when missing), "kind" "other" and "status" "pending"
  // when missing, "mimeType" empty when missing. The optional members must be texts or
  // null: another type throws fw::FormatError, so that the whole answer fails.
  static StaffPaper fromJson(const fw::Json& item);

  bool operator==(const StaffPaper&) const = default;

  bool isImage() const { return mimeType.rfind("image/", 0) == 0; }
};

// The facts a kind of paper asks before it is scanned.
struct PaperFactsAsked {
  bool number = false;
  bool category = false;
  bool expiry = false;
  bool numberRequired = false;
  bool expiryRequired = false;

  bool any() const { return number || category || expiry; }
};

// The personal kinds in the order they are offered, and the truck kinds in the order a
// truck's rows show them.
inline constexpr std::array<std::string_view, 6> kPersonalPaperKinds{
    "id_card", "driving_licence", "medical_certificate", "trade_certificate", "social_security", "other"};
inline constexpr std::array<std::string_view, 3> kTruckPaperKinds{"vehicle_inspection", "vehicle_insurance",
                                                                  "vehicle_registration"};

// What the facts dialog asks for `kind`; nothing for a kind it does not know.
PaperFactsAsked paperFactsAsked(std::string_view kind);

// The translation key of a kind's label: "paper_" and the kind.
std::string paperLabelKey(std::string_view kind);

}  // namespace app
