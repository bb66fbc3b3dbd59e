/*
 * Shows the chosen customer on a button and lets the user pick another from a search sheet. A
 * click opens the sheet, a spawned task waits for it to close, and a chosen customer goes to the
 * callback. The field does not show the new choice by itself: its texts are set only in
 * setCustomer(), which the owner must also call once at the start, since the constructor leaves
 * them empty.
 */
#include "concrete/customer_picker_field.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <ui/lucide.h>

#include <any>
#include <exception>
#include <utility>

#include "components/fixed_style.h"
#include "components/ops_palette.h"
#include "components/show_ops_sheet.h"
#include "concrete/customer_create_dialog.h"
#include "concrete/customer_search_sheet.h"
#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "customer picker: ";

// The name is taken by value, so the suspended coroutine keeps its own copy while the dialog is
// open.
fw::Task<std::optional<CustomerChoice>> createFromSearch(Gtk::Widget* context, fw::ProviderContainer* container,
                                                         std::string name) {
  auto creating = showCreateCustomerDialog(*context, *container, std::move(name));
  co_return co_await creating;
}

// The pointer form of any_cast gives null for an empty answer or another type, so a sheet closed
// without a choice calls nothing. The token is tested after the wait, because the field may have
// been destroyed meanwhile.
fw::Task<void> pickCustomer(fw::Task<std::any> closing, CustomerPickerField::Picked onPicked, fw::LifetimeToken alive) {
  const std::any answer = co_await std::move(closing);
  const auto* choice = std::any_cast<CustomerChoice>(&answer);
  if (choice && alive) onPicked(*choice);
}

}  // namespace

CustomerPickerField::CustomerPickerField(fw::ProviderContainer& container, Picked onPicked)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
      container_(container),
      onPicked_(std::move(onPicked)),
      search_(fw::ui::lucide::search),
      arrow_(fw::ui::lucide::chevronDown) {
  set_name("customer-picker-field");
  label_.set_name("customer-picker-label");
  label_.set_xalign(0.0f);
  button_.set_name("customer-picker");
  value_.set_name("customer-picker-value");
  value_.set_xalign(0.0f);
  value_.set_ellipsize(Pango::ELLIPSIZE_END);
  content_.pack_start(search_, Gtk::PACK_SHRINK);
  content_.pack_start(value_, Gtk::PACK_EXPAND_WIDGET);
  content_.pack_start(arrow_, Gtk::PACK_SHRINK);
  button_.add(content_);
  button_.signal_clicked().connect([this] { open(); });
  pack_start(label_, Gtk::PACK_SHRINK);
  pack_start(button_, Gtk::PACK_SHRINK);
  show_all_children();
}

// An empty id means no customer and shows the muted prompt; an id without a name shows "…" in
// bold, so it still reads as chosen.
void CustomerPickerField::setCustomer(const std::string& id, const std::optional<std::string>& name,
                                      const std::string& language) {
  label_.set_text(tr("planCustomer", language));
  if (id.empty()) {
    value_.set_text(tr("custPickTitle", language));
    applyFixedStyle(value_, "* { font-weight: normal; color: " + OpsPalette::muted.css() + "; }");
  } else {
    value_.set_text(name.value_or("…"));
    applyFixedStyle(value_, "* { font-weight: bold; }");
  }
}

void CustomerPickerField::open() {
  // The add function captures the container and not the field, so it does not depend on the field
  // while the sheet holds it.
  fw::ProviderContainer* container = &container_;
  AddCustomer add = [container](Gtk::Widget& context, std::string name) {
    return createFromSearch(&context, container, std::move(name));
  };
  try {
    auto& sheet = *Gtk::make_managed<CustomerSearchSheet>(container_, std::move(add));
    fw::spawn(pickCustomer(showOpsSheet(*this, sheet), onPicked_, lifetime_.token()), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the customer search did not open: ") + e.what());
  }
}

}  // namespace app
