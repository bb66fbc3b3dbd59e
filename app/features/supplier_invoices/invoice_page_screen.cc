/*
 * Shows either one invoice's pane or, without an id, a short note, under an app bar whose button
 * records a new invoice. The id is settled at construction and decides the body, while build()
 * redoes just the bar's actions when the permission changes. The button starts create(), which
 * waits for the form, has the invoice list reloaded and moves on to the new invoice's page.
 */
#include "features/supplier_invoices/invoice_page_screen.h"

#include <async/spawn.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/action_button.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/office/office_note.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"
#include "features/supplier_invoices/invoice_detail_pane.h"
#include "features/supplier_invoices/invoice_form_dialog.h"
#include "navigation/router/route_opening.h"

namespace app::office {

// bar_ reads id_ and not the parameter, which has been moved from by then. The bar has no title
// when an id is given. build() runs last, once actions_ sits in the bar.
InvoicePageScreen::InvoicePageScreen(fw::ProviderContainer& container, fw::Router& router,
                                     std::optional<std::string> id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(&container),
      router_(&router),
      id_(std::move(id)),
      language_(container.read(localeProvider)),
      bar_("invoice-page-bar", id_ ? std::string() : tr("offInvoicesTitle", language_), tr("routeBack", language_)),
      ref_(container, [this] { build(); }) {
  set_name("invoice-page");
  bar_.showBack(offersBackStep(container, router));
  bar_.signalBack().connect([this] { takeBackStep(*container_, *router_); });
  bar_.addAction(actions_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  if (id_) {
    body_.pack_start(*Gtk::make_managed<InvoiceDetailPane>(container, router, *id_), Gtk::PACK_EXPAND_WIDGET);
  } else {
    auto& intro = *Gtk::make_managed<OfficeNote>(tr("offMoneyOnlineOnly", language_));
    intro.set_name("invoice-page-intro");
    intro.set_margin_start(16);
    intro.set_margin_end(16);
    body_.pack_start(intro, Gtk::PACK_SHRINK);
  }
  show_all_children();
  ref_.rebuild();
}

void InvoicePageScreen::build() {
  // Emptied before the permission is looked at, so a lost permission takes the button away and a
  // repeated build does not add a second one.
  for (Gtk::Widget* child : actions_.get_children()) actions_.remove(*child);
  if (!ref_.watch(hasOrgPermissionProvider(std::string("purchasing.invoices.manage")))) return;
  auto& create = *Gtk::make_managed<fw::ui::ActionButton>(tr("offInvoiceNew", language_),
                                                           fw::ui::ActionButton::Kind::filled, fw::ui::lucide::plus);
  create.set_name("invoice-page-new");
  // The local button hides the method of the same name, hence the qualified call.
  create.signal_clicked().connect(
      [this] { fw::spawn(InvoicePageScreen::create(this, lifetime_.token()), "office: recording an invoice"); });
  actions_.pack_start(create, Gtk::PACK_SHRINK);
  actions_.show_all();
}

// The page may be gone when the form closes, so alive is tested before self is used again. A
// cancelled form or an empty id leaves the page as it was. An id of "42" opens
// "/supply/invoices/42".
fw::Task<void> InvoicePageScreen::create(InvoicePageScreen* self, fw::LifetimeToken alive) {
  fw::Task<std::optional<std::string>> opening = openInvoiceForm(*self, *self->container_);
  const std::optional<std::string> id = co_await std::move(opening);
  if (!alive || !id || id->empty()) co_return;
  self->container_->invalidate(officeInvoicesProvider);
  self->router_->push("/supply/invoices/" + *id);
}

}  // namespace app::office
