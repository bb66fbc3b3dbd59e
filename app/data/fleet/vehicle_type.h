#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct VehicleProperties;

// The type of a vehicle, read from the free text of its category, name, code, make and
// model; in declaration order. The map pins, the live map's filter and the fleet list all
// take it from vehicleTypeOf.
enum class VehicleType { mixer, pump, dump, cargo, tanker, service, car, other };

// The translation key of a type's label ("vehTypeMixer", …).
const char* vehicleTypeLabelKey(VehicleType type);

// The text as the classifier compares it: lower-cased (Unicode), Latin accents and
// ligatures folded, Arabic marks and the tatweel dropped and the Arabic letter variants
// folded, then every run of characters outside a-z, 0-9 and U+0600..U+06FF made one
// space, trimmed.
std::string normalizeVehicleText(std::string_view text);

// The type of the joined normalised texts (none counts as empty): the first type, in the
// order pump, mixer, dump, service, tanker, cargo, car, one of whose words occurs in it
// anywhere; `other` when none does or nothing is left.
VehicleType vehicleTypeOf(const std::vector<std::optional<std::string>>& texts);

// The classifier's fields of a vehicle record in the order it reads them: category,
// name, code, make, model.
std::vector<std::optional<std::string>> typeFields(const std::optional<std::string>& category,
                                                   const std::optional<std::string>& code,
                                                   const std::optional<std::string>& make,
                                                   const std::optional<std::string>& model,
                                                   const std::optional<std::string>& name);

// The type of a listed vehicle or of a vehicle detail record: vehicleTypeOf of its
// typeFields.
VehicleType vehicleType(const VehicleProperties& vehicle);

}  // namespace app
