#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>

#include <map>
#include <optional>
#include <string>

#include "components/office/office_record_pane.h"
#include "data/office/office_api.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// One approved purchase request on the quotes desk, from its office load (a saved copy
// under its banner, and then nothing to do): number and status, department, requester and
// estimated total, the reason, the lines; the quotes cheapest first, the lowest amounts in
// bold green and the fastest delivery marked, as cards on a compact window and as a table
// otherwise, the chosen one with a green check; adding a quote, saving the comparison and
// choosing a quote (with a reason) for holders of "purchasing.manage" or
// "purchasing.quotes.manage", making the draft order from the chosen quote for holders of
// "purchasing.manage"; the reason of the choice, the last comparison, the quote documents
// and the orders made from the request. Every write is online only; while one runs every
// quote action is disabled, and the pane reloads once it has ended.
//
// The order made from a quote keeps one idempotency key holder per quote until an order
// has been created: a retry of the same body after a lost answer goes under the same key.
//
// The container and the router must outlive the pane. Widget names: quote-pane,
// quote-pane-number, quote-pane-subtitle, quote-pane-reason, quote-pane-line-<line id>,
// quote-add, quote-compare, quote-none, quote-card-<quote id> or quote-row-<quote id>,
// and per quote quote-<id>-supplier, -chosen, -amount, -lowest, -days, -fastest, -valid,
// -reference, -choose, -order; quote-selection-reason, quote-last-compared,
// quote-online-note, quote-order-<order id>; the order confirmation quote-order-confirm
// with quote-order-expected, cancel and confirm.
class QuoteRequestPane : public OfficeRecordPane {
 public:
  QuoteRequestPane(fw::ProviderContainer& container, fw::Router& router, std::string id);

  bool busy() const { return busy_; }

  void refresh();
  void addQuote();
  void compare();
  void choose(const SupplierQuote& quote);
  void makeOrder(const SupplierQuote& quote);

  // The expected day proposed for an order from `quote`: `now` plus its delivery days of 24
  // hours; none without delivery days.
  static std::optional<Glib::DateTime> proposedExpected(const SupplierQuote& quote, const Glib::DateTime& now);

 private:
  void build() override;
  void showDetail(const Cached<QuoteRequestDetail>& cached);
  Gtk::Widget& quoteCards(const QuoteRequestDetail& detail, bool manage, bool order);
  Gtk::Widget& quoteTable(const QuoteRequestDetail& detail, bool manage, bool order);
  Gtk::Widget* chooseButton(const SupplierQuote& quote, bool table);
  Gtk::Widget* orderButton(const SupplierQuote& quote);
  void setBusy(bool busy);
  static fw::Task<void> adding(QuoteRequestPane* self, fw::LifetimeToken alive);
  static fw::Task<void> comparing(QuoteRequestPane* self, fw::LifetimeToken alive);
  static fw::Task<void> choosing(QuoteRequestPane* self, fw::LifetimeToken alive, SupplierQuote quote);
  static fw::Task<void> ordering(QuoteRequestPane* self, fw::LifetimeToken alive, SupplierQuote quote);

  fw::Router& router_;
  bool busy_ = false;
  bool actionable_ = false;
  bool mayOpenOrders_ = false;
  std::optional<QuoteRequestDetail> shown_;
  // The key holder of the order made from each quote, by quote id, until one is created.
  std::map<std::string, IdempotencyKeys> orderKeys_;
  fw::Lifetime lifetime_;
};

}  // namespace app::office
