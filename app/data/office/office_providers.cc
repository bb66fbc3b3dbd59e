/*
 * Connects the loads of the purchasing office to the state container. Most loads get the shared
 * client through clientFor, which also ties them to the organisation in force, and return the
 * client's task as it is. The orders and suppliers lists pass through kickingDrafts as well, so a
 * fresh answer from the server sets the queued drafts moving. Attachments go past the client
 * straight to the API and therefore name the organisation themselves.
 */
#include "data/office/office_providers.h"

#include <async/spawn.h>
#include <state/ref.h>

#include "base/api/api_provider.h"
#include "data/orgs/org_providers.h"
#include "data/wire/api_fetch.h"

namespace app::office {

namespace {

// The watched value is dropped on purpose: the call only registers the dependency, and the client
// finds the organisation itself for each request. Without the watch a load would keep showing the
// rows of the previous organisation.
std::shared_ptr<OfficeApi> clientFor(fw::Ref& ref) {
  ref.watch(effectiveOrgIdProvider);
  return ref.read(officeApiProvider);
}

// Starts a flush, with nobody waiting for it, after a list that came from the server.
template <class T>
fw::Task<Cached<T>> kickingDrafts(std::shared_ptr<OfficeApi> api, fw::Task<Cached<T>> listing) {
  // A failed listing throws here, so no flush is started after it.
  Cached<T> list = co_await std::move(listing);
  // No `cachedAt` means the server has just answered, so the drafts have a chance too; a saved
  // copy means it could not be reached.
  if (!list.cachedAt) {
    // The client is a parameter of the lambda, not a capture: a coroutine keeps its parameters in
    // its own frame, while captures would die with the temporary lambda at the end of this
    // statement. The list is returned without waiting, and the flush's result is dropped.
    fw::spawn([](std::shared_ptr<OfficeApi> client) -> fw::Task<void> { co_await client->flushDrafts(); }(api),
              "office: the draft queue flush");
  }
  co_return list;
}

// The parameters are taken by value so that they last as long as the coroutine, which may go on
// after the caller's references have ended.
fw::Task<std::vector<PurchaseAttachment>> attachmentsOf(std::shared_ptr<KavriApi> api, PurchaseAttachmentTarget target,
                                                        fw::QueryParameters query) {
  fw::Task<fw::Json> reading =
      wire::fetchJson(std::move(api), fw::HttpRequest::get(attachmentsPath(target), std::move(query)));
  const fw::Json body = co_await std::move(reading);
  co_return PurchaseAttachment::parseList(body);
}

}  // namespace

const fw::Provider<std::shared_ptr<OfficeApi>> officeApiProvider([](fw::Ref& ref) {
  // The client keeps a pointer to this container, so it must not be used once the container is
  // gone.
  return std::make_shared<OfficeApi>(ref.container());
});

const fw::Provider<std::shared_ptr<OrderPrintFile>> orderPrintFileProvider([](fw::Ref&) {
  return std::make_shared<OrderPrintFile>();
});

const fw::FutureProvider<std::vector<OfficeDraft>> officeDraftsProvider(
    [](fw::Ref& ref) { return clientFor(ref)->drafts(); }, fw::Lifespan::autoDispose);

const fw::FutureProvider<Cached<std::vector<OrderSummary>>> officeOrdersProvider(
    [](fw::Ref& ref) {
      auto api = clientFor(ref);
      // `api` is copied, not moved, into the first argument: the second one uses it too, and C++
      // does not fix which is evaluated first.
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

const fw::FutureProvider<Cached<std::vector<app::supply::GoodsReceipt>>> officeReceiptsProvider(
    [](fw::Ref& ref) { return clientFor(ref)->receipts(); }, fw::Lifespan::autoDispose);

const fw::FutureProvider<Cached<StockValuation>> officeValuationProvider(
    [](fw::Ref& ref) { return clientFor(ref)->valuation(); }, fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<Cached<OrderDetail>, std::string> officeOrderProvider(
    [](fw::Ref& ref, const std::string& id) { return clientFor(ref)->order(id); }, fw::Lifespan::autoDispose);
const fw::FutureProvider<Cached<std::vector<SupplierInvoice>>> officeInvoicesProvider(
    [](fw::Ref& ref) { return clientFor(ref)->invoices(); }, fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<Cached<InvoiceDetail>, std::string> officeInvoiceProvider(
    [](fw::Ref& ref, const std::string& id) { return clientFor(ref)->invoice(id); }, fw::Lifespan::autoDispose);

const fw::FutureProvider<Cached<std::vector<app::supply::PurchaseRequest>>> officeQuoteRequestsProvider(
    [](fw::Ref& ref) { return clientFor(ref)->requestsForQuotes(); }, fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<Cached<QuoteRequestDetail>, std::string> officeQuoteRequestProvider(
    [](fw::Ref& ref, const std::string& id) { return clientFor(ref)->quoteRequest(id); }, fw::Lifespan::autoDispose);
const fw::FutureProviderFamily<Cached<SupplierDetail>, std::string> officeSupplierProvider(
    [](fw::Ref& ref, const std::string& id) { return clientFor(ref)->supplier(id); }, fw::Lifespan::autoDispose);

const fw::FutureProviderFamily<std::vector<PurchaseAttachment>, PurchaseAttachmentTarget> purchaseAttachmentsProvider(
    [](fw::Ref& ref, const PurchaseAttachmentTarget& target) {
      // Here the watched value is used, not just the dependency, because this request does not
      // pass through the office client.
      const std::optional<std::string> orgId = ref.watch(effectiveOrgIdProvider);
      fw::QueryParameters query;
      // With no organisation, or an empty one, the parameter is left out rather than sent empty.
      if (orgId && !orgId->empty()) query.emplace_back("orgId", *orgId);
      return attachmentsOf(ref.read(apiProvider), target, std::move(query));
    },
    fw::Lifespan::autoDispose);

}  // namespace app::office
