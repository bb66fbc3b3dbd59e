#pragma once

#include <string>
#include <string_view>

#include "data/documents/fleet_document.h"

namespace fw {
class Ref;
}

namespace app {

// A kind's translated label, or the kind itself when it has no key.
std::string documentKindLabel(std::string_view language, std::string_view kind);

// An owner type's translated label ("driver", "vehicle", "customer", "mission",
// "work_order", "other"); any other text unchanged.
std::string documentEntityLabel(std::string_view language, std::string_view entityType);

// One line saying whom a paper belongs to: the owner label, then " • " and the owner's
// name from the vehicles, drivers or CRM clients of the effective organisation; without a
// name, the label alone for an opaque id (over 16 characters, not "other"), else the
// label, " • " and the id. Watches the lists it reads: a list reloading keeps its last
// value, one still loading for the first time or failed counts as empty.
std::string documentTargetText(fw::Ref& ref, std::string_view language, const FleetDocument& document);

// The same rule given the owner's name (empty when none was found).
std::string documentTargetTextOf(std::string_view language, const FleetDocument& document, const std::string& name);

// The owner's name in the watched lists of the organisation; empty when not found.
std::string documentOwnerName(fw::Ref& ref, const std::optional<std::string>& orgId, std::string_view entityType,
                              const std::string& entityId);

}  // namespace app
