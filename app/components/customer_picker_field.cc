/*
 * Shows a form's customer on a button and reports a new choice to the form. A click runs open,
 * which starts searchCustomer and spawns pickCustomer to wait for its result. The choice goes to
 * the callback and not into the field, whose text changes only through setCustomer.
 */
#include "components/customer_picker_field.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <ui/lucide.h>

#include <any>
#include <exception>
#include <utility>

#include "components/fixed_style.h"
#include "components/ops_palette.h"
#include "components/customer_search_sheet.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "customer picker: ";

// Holds a copy of the callback and a token instead of the field, so it can finish after the field
// has gone. The token is tested after the wait, and a choice that comes too late is dropped.
fw::Task<void> pickCustomer(fw::Task<std::optional<CustomerChoice>> searching, CustomerPickerField::Picked onPicked,
                            fw::LifetimeToken alive) {
  const std::optional<CustomerChoice> choice = co_await std::move(searching);
  if (choice && alive) onPicked(*choice);
}

}  // namespace

// Puts no text into label_ or value_; both stay blank until setCustomer is called with a language.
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

void CustomerPickerField::setCustomer(const std::string& id, const std::optional<std::string>& name,
                                      const std::string& language) {
  label_.set_text(tr("planCustomer", language));
  // The id decides, not the name: an empty id shows the prompt even when a name is given, and id
  // "7" without a name shows "…".
  if (id.empty()) {
    value_.set_text(tr("custPickTitle", language));
    applyFixedStyle(value_, "* { font-weight: normal; color: " + OpsPalette::muted.css() + "; }");
  } else {
    value_.set_text(name.value_or("…"));
    applyFixedStyle(value_, "* { font-weight: bold; }");
  }
}

void CustomerPickerField::open() {
  // searchCustomer runs before fw::spawn takes over, so what it throws at once, such as for a
  // field outside a window host, is caught here and does not escape from the click handler.
  try {
    fw::spawn(pickCustomer(searchCustomer(*this, container_), onPicked_, lifetime_.token()), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the customer search did not open: ") + e.what());
  }
}

}  // namespace app
