#pragma once

#include <async/task.h>
#include <state/provider_container.h>
#include <state/ref.h>

namespace app {

// Picks the organisation when a session starts: the only membership, else the saved id
// when it is still a membership, else none; sets the selection to it and keeps the saved
// id in step. Never fails: storage failures are ignored, and when the memberships cannot
// be loaded a saved id is selected unchecked. The work runs on the container, which must
// outlive it; the calling screen may go away while it runs.
fw::Task<void> resolveStartupOrg(fw::ProviderContainer& container);
inline fw::Task<void> resolveStartupOrg(fw::Ref& ref) { return resolveStartupOrg(ref.container()); }

}  // namespace app
