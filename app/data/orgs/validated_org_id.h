#pragma once

#include <state/provider.h>

#include <optional>
#include <string>

namespace app {

// The organisation a screen shows, watching the chosen organisation and the memberships,
// by the first rule that holds: while the memberships have no value, the chosen id as it
// is (also none or empty); with no membership, none; the chosen id when it is not empty
// and is one of the memberships; else the first membership's. Unlike the effective
// organisation it does not wait for the start-up choice to settle, and it gives none
// rather than the chosen id when the list is empty.
std::optional<std::string> validatedOrgId(fw::Ref& ref);
// The same, for code that reads it outside a build (a timer's tick).
extern const fw::Provider<std::optional<std::string>> validatedOrgIdProvider;

}  // namespace app
