#include "data/client/client_providers.h"

#include <state/ref.h>

namespace app {

const fw::Provider<std::shared_ptr<ClientApi>> clientApiProvider([](fw::Ref& ref) {
  return std::make_shared<ClientApi>(ref.container());
});

}  // namespace app
