/*
 * Builds a read-only picture of an agreement in the constructor: the summary, then a card for each
 * point with its icon, text and subtitle. The two free functions pick the icon and compose the
 * subtitle from the point's type. Nothing is updated afterwards, so another agreement or language
 * needs a new view.
 */
#include "features/calls/agreement_items_view.h"

#include <gtkmm/label.h>
#include <ui/card.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"

namespace app {

namespace {

// The label is managed, so the container it is packed into owns and destroys it; css is the inside
// of one rule, without braces.
Gtk::Label& wrapped(const std::string& text, const char* css) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_line_wrap(true);
  label.set_xalign(0);
  applyFixedStyle(label, std::string("* { ") + css + " }");
  return label;
}

}  // namespace

char32_t agreementItemIcon(const std::string& type) {
  namespace icons = fw::ui::lucide;
  if (type == "quantity") return icons::scale;
  if (type == "mix") return icons::flaskConical;
  if (type == "site") return icons::mapPin;
  if (type == "delivery_date") return icons::calendar;
  if (type == "price") return icons::banknote;
  if (type == "payment_terms") return icons::receipt;
  // A type with no icon of its own, such as "other", ends here.
  return icons::notepadText;
}

std::string agreementItemSubtitle(const AgreementItem& item, const std::string& language) {
  // A price point with the value "900" gives the translation of agrType_price, then " · 900".
  std::string subtitle = tr("agrType_" + item.type, language);
  // The value keeps its own direction: "14 m3" stays so in an Arabic line.
  if (item.value) subtitle += " · \u2068" + *item.value + "\u2069";
  return subtitle;
}

AgreementItemsView::AgreementItemsView(const CallAgreement& agreement, const std::string& language)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10) {
  const std::optional<std::string> summary = agreement.summaryFor(language);
  if (summary) {
    auto& text = wrapped(*summary, "font-size: 17pt;");
    text.set_name("agr-summary");
    pack_start(text, Gtk::PACK_SHRINK);
  }
  int position = 0;
  for (const AgreementItem& item : agreement.items) {
    // Positions count from 0, so the first card is agr-view-item-0 and its icon
    // agr-view-item-0-icon.
    const std::string name = "agr-view-item-" + std::to_string(position++);
    auto& card = *Gtk::make_managed<fw::ui::Card>(Gtk::ORIENTATION_HORIZONTAL, 12);
    card.set_name(name);
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(agreementItemIcon(item.type));
    icon.set_name(name + "-icon");
    icon.set_valign(Gtk::ALIGN_CENTER);
    card.pack_start(icon, Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    texts.pack_start(wrapped(item.text, "font-weight: 600;"), Gtk::PACK_SHRINK);
    auto& subtitle = wrapped(agreementItemSubtitle(item, language), "color: #6B7280;");
    subtitle.set_name(name + "-subtitle");
    texts.pack_start(subtitle, Gtk::PACK_SHRINK);
    card.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    pack_start(card, Gtk::PACK_SHRINK);
  }
  // A summary alone counts as content, so an agreement without points but with a summary shows no
  // notice.
  if (agreement.items.empty() && !summary) {
    auto& none = *Gtk::make_managed<Gtk::Label>(tr("agrNoItems", language));
    none.set_name("agr-no-items");
    none.set_halign(Gtk::ALIGN_CENTER);
    none.set_margin_top(24);
    pack_start(none, Gtk::PACK_SHRINK);
  }
  show_all_children();
}

}  // namespace app
