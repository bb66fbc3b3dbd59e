/*
 * Lays out a label and a retry button in the constructor, and leaves their texts to build, the
 * callback held by ref_, which watches the language and translates both.
 */
#include "components/address_retry_row.h"

#include <gtkmm/container.h>
#include <state/state.h>
#include <ui/lucide.h>

#include "components/fixed_style.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {
constexpr char kLabelCss[] = "label { color: #6B7280; }";
constexpr char kIconCss[] = "label { font-size: 16px; }";
}  // namespace

AddressRetryRow::AddressRetryRow(fw::ProviderContainer& container, std::function<void()> retry)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8),
      retry_("", fw::ui::ActionButton::Kind::text, fw::ui::lucide::refreshCw),
      onRetry_(std::move(retry)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  label_.set_xalign(0);
  applyFixedStyle(label_, kLabelCss);
  pack_start(label_, Gtk::PACK_EXPAND_WIDGET);
  retry_.set_name(kRetryKey);
  retry_.set_size_request(48, 48);
  // The icon is found by its type among the widgets inside the button. The cast to a reference
  // throws std::bad_cast if the button's child is not a container.
  for (Gtk::Widget* child : dynamic_cast<Gtk::Container&>(*retry_.get_child()).get_children())
    if (auto* icon = dynamic_cast<fw::ui::Icon*>(child)) applyFixedStyle(*icon, kIconCss);
  retry_.signal_clicked().connect([this] {
    // Calling an empty std::function would throw, so a row made without an action ignores the
    // press.
    if (onRetry_) onRetry_();
  });
  pack_end(retry_, Gtk::PACK_SHRINK);
  show_all_children();
  ref_.rebuild();
}

void AddressRetryRow::build() {
  const std::string language = ref_.watch(localeProvider);
  label_.set_text(tr("addrLabel", language));
  retry_.setLabel(tr("offRetry", language));
}

}  // namespace app
