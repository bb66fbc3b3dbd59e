#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/office/office_api.h"
#include "data/office/order_print_file.h"
#include "data/office/purchase_attachment.h"

// The loads of the purchasing office. Each but the client is dropped when nobody watches
// it and watches the organisation in force, so that a change of organisation loads it
// again.
namespace app::office {

// The one client, kept for the container's life.
extern const fw::Provider<std::shared_ptr<OfficeApi>> officeApiProvider;
// The one print page of purchase orders of the run.
extern const fw::Provider<std::shared_ptr<OrderPrintFile>> orderPrintFileProvider;
extern const fw::FutureProvider<std::vector<OfficeDraft>> officeDraftsProvider;
// The lists; one that came from the server just now starts a flush of the draft queue.
extern const fw::FutureProvider<Cached<std::vector<OrderSummary>>> officeOrdersProvider;
extern const fw::FutureProvider<Cached<std::vector<Supplier>>> officeSuppliersProvider;
extern const fw::FutureProviderFamily<Cached<app::supply::GoodsReceipt>, std::string> officeReceiptProvider;
// The goods receipts register; it starts no flush of the draft queue.
extern const fw::FutureProvider<Cached<std::vector<app::supply::GoodsReceipt>>> officeReceiptsProvider;
extern const fw::FutureProvider<Cached<StockValuation>> officeValuationProvider;
extern const fw::FutureProviderFamily<Cached<OrderDetail>, std::string> officeOrderProvider;
// The supplier invoices, and one invoice with its order's accepted value; neither starts a
// flush of the draft queue.
extern const fw::FutureProvider<Cached<std::vector<SupplierInvoice>>> officeInvoicesProvider;
extern const fw::FutureProviderFamily<Cached<InvoiceDetail>, std::string> officeInvoiceProvider;
// The approved requests waiting for quotes, and one request with its quotes; neither starts
// a flush of the draft queue.
extern const fw::FutureProvider<Cached<std::vector<app::supply::PurchaseRequest>>> officeQuoteRequestsProvider;
extern const fw::FutureProviderFamily<Cached<QuoteRequestDetail>, std::string> officeQuoteRequestProvider;
// One supplier with its delivery record and evaluations.
extern const fw::FutureProviderFamily<Cached<SupplierDetail>, std::string> officeSupplierProvider;
// Every attachment of one request, order or invoice, all kinds, in the server's order: one
// request per target, however many sections show it. Neither kept as a saved copy nor
// telling the online flag; a failure is the provider's error.
extern const fw::FutureProviderFamily<std::vector<PurchaseAttachment>, PurchaseAttachmentTarget>
    purchaseAttachmentsProvider;

}  // namespace app::office
