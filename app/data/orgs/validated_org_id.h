#pragma once

#include <state/provider.h>

#include <optional>
#include <string>

namespace app {

// The organisation a screen shows, watching the chosen organisation and the memberships:
// the chosen id while the memberships are not loaded (none when nothing is chosen); once
// they are, the chosen id when it is one of them, else the first membership's, none when
// there is no membership. Unlike the effective organisation it does not wait for the
// start-up choice to settle.
std::optional<std::string> validatedOrgId(fw::Ref& ref);
// The same, for code that reads it outside a build (a timer's tick).
extern const fw::Provider<std::optional<std::string>> validatedOrgIdProvider;

}  // namespace app
