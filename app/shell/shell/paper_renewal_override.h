#pragma once

#include <state/provider.h>

namespace app {

// The renewal form of the fleet papers as the one way into renewing a paper
// (renewFormOpenerProvider), so that the alert sheets offer "Renew paper" where the
// user may renew it. The paper's number and expiry are not known there: the form
// suggests the expiry of a missing paper.
fw::Override paperRenewalOverride();

}  // namespace app
