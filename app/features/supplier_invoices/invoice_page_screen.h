#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::office {

// The supplier invoices' own pages while the invoices register is not there: one invoice
// (its pane) at "/supply/invoices/:id", and without an id a page that records an
// invoice. Holders of "purchasing.invoices.manage" record one from the app bar ("Record
// an invoice"); the new invoice's page then opens. Widget names: invoice-page,
// invoice-page-bar, invoice-page-new, invoice-page-intro.
class InvoicePageScreen : public Gtk::Box {
 public:
  InvoicePageScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> id);

 private:
  void build();
  static fw::Task<void> create(InvoicePageScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer* container_;
  fw::Router* router_;
  std::optional<std::string> id_;
  std::string language_;
  fw::ui::AppBar bar_;
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 0};
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app::office
