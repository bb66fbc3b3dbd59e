
/*
 * Gives the vehicle records their translation keys, unit text, history times and status choices.
 * Two constant tables pair codes with keys and share one lookup; the checklist table also sets the
 * order in which its codes are listed.
 */
#include "base/i18n/number_format.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "features/fleet/vehicle_file_tabs.h"

namespace app {

namespace {

struct CodeKey {
  const char* code;
  const char* key;
};

constexpr CodeKey kChecklist[] = {
    {"tires", "vfChkTires"},         {"brakes", "vfChkBrakes"},
    {"lights", "vfChkLights"},       {"mirrors", "vfChkMirrors"},
    {"fluids", "vfChkFluids"},       {"leaks", "vfChkLeaks"},
    {"horn", "vfChkHorn"},           {"wipers", "vfChkWipers"},
    {"seatbelts", "vfChkSeatbelts"}, {"extinguisher", "vfChkExtinguisher"},
    {"first_aid", "vfChkFirstAid"},  {"documents", "vfChkDocuments"},
    {"body", "vfChkBody"},
};

constexpr CodeKey kTypes[] = {
    {"pre_trip", "vfInspPreTrip"}, {"post_trip", "vfInspPostTrip"}, {"periodic", "vfInspPeriodic"}};

// Searches in table order and hands an unknown code back as its own key: "horn" gives "vfChkHorn",
// "winch" gives "winch".
template <std::size_t N>
std::string keyOf(const CodeKey (&table)[N], const std::string& code) {
  for (const CodeKey& entry : table)
    if (code == entry.code) return entry.key;
  return code;
}

}  // namespace

std::string checklistLabelKey(const std::string& code) { return keyOf(kChecklist, code); }

std::string inspectionTypeLabelKey(const std::string& type) { return keyOf(kTypes, type); }

const std::vector<std::string>& inspectionChecklist() {
  // Filled on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<std::string> kCodes = [] {
    std::vector<std::string> codes;
    for (const CodeKey& entry : kChecklist) codes.emplace_back(entry.code);
    return codes;
  }();
  return kCodes;
}

std::string kilometresText(double kilometres, std::string_view language) {
  return formatQuantity(kilometres, "km", language, 1);
}

std::string historyTime(const std::string& iso, const std::string& zone, const std::string& language) {
  // A missing time shows a dash and does not reach the formatter.
  if (iso.empty()) return "\u2014";
  return formatOrgIsolated(iso, zone, language);
}

std::vector<std::string> statusChoices(const std::optional<std::string>& current) {
  std::vector<std::string> choices;
  // An empty optional differs from every string, so without a current status all of them are
  // offered.
  for (const std::string& status : vehicleOperationalStatuses())
    if (status != current) choices.push_back(status);
  return choices;
}

}  // namespace app
