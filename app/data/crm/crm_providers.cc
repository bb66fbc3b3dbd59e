#include "data/crm/crm_providers.h"

#include <state/ref.h>
#include <text/trimmed_text.h>

#include "base/api/api_provider.h"
#include "data/crm/dio_crm_repository.h"
#include "data/crm/local_crm_repository.h"
#include "data/local/store_time.h"
#include "data/me/me_provider.h"
#include "data/sync/local_store.h"
#include "data/sync/store_providers.h"

namespace app {

const fw::Provider<std::optional<std::string>> crmMyIdProvider([](fw::Ref& ref) -> std::optional<std::string> {
  const auto me = ref.watch(meProvider);
  if (me.hasError() || !me.hasValue()) return std::nullopt;
  std::string id = fw::trimmedText(me.requireValue().id);
  if (id.empty()) return std::nullopt;
  return id;
});

const fw::Provider<std::shared_ptr<const CrmRepository>> crmRepositoryProvider(
    [](fw::Ref& ref) -> std::shared_ptr<const CrmRepository> {
      std::shared_ptr<KavriApi> api = ref.watch(apiProvider);
      std::shared_ptr<LocalStore> store = ref.watch(localStoreProvider);
      const CrmClock clock = [] { return storeNowMs(); };
      auto remote = std::make_shared<DioCrmRepository>(api, clock);
      if (!store) return remote;
      fw::ProviderContainer* container = &ref.container();
      LocalCrmRepository::MyId myId = [container, alive = container->lifetimeToken()]() -> std::optional<std::string> {
        if (!alive) return std::nullopt;
        return container->read(crmMyIdProvider);
      };
      return std::make_shared<LocalCrmRepository>(std::move(store), std::move(api), std::move(remote), clock,
                                                  std::move(myId));
    });

}  // namespace app
