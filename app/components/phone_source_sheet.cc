#include "components/phone_source_sheet.h"

#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include "components/fixed_style.h"
#include "components/theme/kavri_colors.h"
#include "components/modal_closed.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

PhoneSourceSheet::PhoneSourceSheet(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      headerIcon_(fw::ui::lucide::importIcon),
      contactsIcon_(fw::ui::lucide::contact),
      historyIcon_(fw::ui::lucide::history),
      ref_(container, [this] { build(); }) {
  set_name("phone-source-sheet");
  set_border_width(16);
  applyFixedStyle(headerIcon_, "* { color: " + KavriColors::accentOrange.css() + "; }");
  title_.set_xalign(0.0f);
  title_.set_line_wrap(true);
  applyFixedStyle(title_, "* { font-size: 16px; font-weight: 600; }");
  header_.pack_start(headerIcon_, Gtk::PACK_SHRINK);
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(header_, Gtk::PACK_SHRINK);
  contacts_.setLeading(contactsIcon_);
  history_.setLeading(historyIcon_);
  contacts_.signalActivated().connect([this] { choose(PhoneSource::contacts); });
  history_.signalActivated().connect([this] { choose(PhoneSource::callHistory); });
  rows_.append(contacts_);
  rows_.append(history_);
  pack_start(rows_, Gtk::PACK_SHRINK);
  show_all_children();
  ref_.rebuild();
}

void PhoneSourceSheet::build() {
  const std::string language = ref_.watch(localeProvider);
  title_.set_text(tr("phoneImportTitle", language));
  contacts_.setTitle(tr("phoneImportContacts", language));
  contacts_.setSubtitle(tr("phoneImportContactsHint", language));
  history_.setTitle(tr("phoneImportCallHistory", language));
  history_.setSubtitle(tr("phoneImportCallHistoryHint", language));
}

void PhoneSourceSheet::choose(PhoneSource source) {
  if (auto* layer = enclosingModal(*this)) layer->close(source);
}

}  // namespace app
