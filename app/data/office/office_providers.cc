#include "data/office/office_providers.h"

#include <async/spawn.h>
#include <state/ref.h>

#include "data/orgs/org_providers.h"

namespace app::office {

namespace {

std::shared_ptr<OfficeApi> clientFor(fw::Ref& ref) {
  ref.watch(effectiveOrgIdProvider);
  return ref.read(officeApiProvider);
}

// Starts a flush, with nobody waiting for it, after a list that came from the server.
template <class T>
fw::Task<Cached<T>> kickingDrafts(std::shared_ptr<OfficeApi> api, fw::Task<Cached<T>> listing) {
  Cached<T> list = co_await std::move(listing);
  if (!list.cachedAt) {
    fw::spawn(
        [](std::shared_ptr<OfficeApi> client) -> fw::Task<void> { co_await client->flushDrafts(); }(api),
        "office: the draft queue flush");
  }
  co_return list;
}

}  // namespace

const fw::Provider<std::shared_ptr<OfficeApi>> officeApiProvider([](fw::Ref& ref) {
  return std::make_shared<OfficeApi>(ref.container());
});

const fw::FutureProvider<std::vector<OfficeDraft>> officeDraftsProvider(
    [](fw::Ref& ref) { return clientFor(ref)->drafts(); }, fw::Lifespan::autoDispose);

const fw::FutureProvider<Cached<std::vector<OrderSummary>>> officeOrdersProvider(
    [](fw::Ref& ref) {
      auto api = clientFor(ref);
      return kickingDrafts(api, api->orders());
    },
    fw::Lifespan::autoDispose);

const fw::FutureProvider<Cached<std::vector<Supplier>>> officeSuppliersProvider(
    [](fw::Ref& ref) {
      auto api = clientFor(ref);
      return kickingDrafts(api, api->suppliers());
    },
    fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<Cached<app::supply::GoodsReceipt>, std::string> officeReceiptProvider(
    [](fw::Ref& ref, const std::string& id) { return clientFor(ref)->receipt(id); }, fw::Lifespan::autoDispose);

}  // namespace app::office
