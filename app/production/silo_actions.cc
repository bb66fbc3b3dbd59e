#include "production/silo_actions.h"

namespace app {

const fw::Provider<SiloActions> siloActionsProvider([](fw::Ref&) { return SiloActions{}; });

}  // namespace app
