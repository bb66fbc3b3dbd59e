/*
 * Turns one loaded Supplier360 value into the GTK widgets of four tabs: profile, catalogue, offers
 * and purchase history. Each tab function builds a fresh tree from the view, the language and the
 * caller's permission flags, and returns its root for the caller to place. Nothing here writes
 * data: clicks and picked days go back to Supplier360Screen, which is also asked for its running
 * actions and its day window while a tab is being built. A tab therefore shows the state of the
 * moment it was built and has to be built again to show a change. The handlers hold the screen by
 * reference, so it must outlive the widgets, while offers and catalogue lines are copied into
 * them.
 */
#include "features/suppliers/supplier_360_tabs.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/expander.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>
#include <ui/action_button.h>
#include <ui/color.h>
#include <ui/date_picker.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include <algorithm>
#include <cctype>

#include "base/api/record_route.h"
#include "base/i18n/number_format.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/day_picker_texts.h"
#include "components/fixed_style.h"
#include "components/report_export_button.h"
#include "components/supply/supply_tiles.h"
#include "components/supply/supply_views.h"
#include "data/suppliers/directory_texts.h"
#include "data/suppliers/supplier_360_view.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "features/suppliers/directory_ui.h"
#include "features/suppliers/supplier_360_screen.h"

namespace app::suppliers {

namespace {

namespace colors = app::supply::status_colors;
using app::supply::clippedLabel;
using app::supply::formatDzd;
using app::supply::formatQty;

constexpr const char* kSep = " \u00B7 ";
constexpr const char* kGrey = "font-size: 12px; color: #6B7280;";

// The separator goes in only once some text has been collected, so {"A", "B"} gives "A · B" and an
// empty list gives "". An empty part in the middle would leave two separators in a row, which is
// why callers leave out empty values before they get here.
std::string joined(const std::vector<std::string>& parts, const char* sep = kSep) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : sep) + part;
  return text;
}

// Works byte by byte, which suits ASCII status codes but not names with accents. The lambda takes
// unsigned char because toupper is undefined for negative values, and a plain char may be
// negative.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// A page that scrolls, its content centred in at most 900.
Gtk::Widget& scrolling(const std::string& name, Gtk::Box& content) {
  content.set_margin_top(12);
  content.set_margin_bottom(24);
  content.set_margin_start(16);
  content.set_margin_end(16);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_name(name);
  // With no horizontal scrolling the page can't be narrower than its content's minimum width, so a
  // long text has to be clipped or wrapped by its own label.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // A Box can't scroll by itself; GTK puts a viewport around it when it is added here.
  scroller.add(content);
  // GTK 3 widgets start hidden, and the builders of cards and rows mostly don't show theirs. This
  // one call on the finished tree does it, so it has to come after everything is packed.
  scroller.show_all();
  return scroller;
}

Gtk::Box& card() {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  box.get_style_context()->add_class("card");
  applyFixedStyle(box, "box { padding: 14px; border-radius: 12px; }");
  return box;
}

// Hands back the same label, so that a label can be created, named and packed in one expression.
Gtk::Label& named(Gtk::Label& label, const std::string& name) {
  label.set_name(name);
  return label;
}

Gtk::Widget& star(const std::string& language) {
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::star);
  icon.setFilled(true);
  icon.set_tooltip_text(tr("supDirPreferred", language));
  applyFixedStyle(icon, "* { color: #D4AF37; font-size: 16px; }");
  return icon;
}

Gtk::Widget& divider() {
  auto& line = *Gtk::make_managed<Gtk::Separator>(Gtk::ORIENTATION_HORIZONTAL);
  line.set_opacity(0.5);
  return line;
}

// The tab's controls above the empty panel of `key`, which takes the rest of the page.
Gtk::Widget& withEmptyPanel(Gtk::Box& content, const std::string& language, const char* key, char32_t glyph) {
  // The content is returned without a scroller, because the panel is packed to expand and should
  // fill the height that is left. For that reason the margins and show_all, which scrolling()
  // gives the other pages, are repeated here.
  content.pack_start(*Gtk::make_managed<app::supply::SupplyEmpty>(language, key, glyph), Gtk::PACK_EXPAND_WIDGET);
  content.set_margin_top(12);
  content.set_margin_start(16);
  content.set_margin_end(16);
  content.show_all();
  return content;
}

// Reads the busy state once and connects to nothing, so a button built earlier keeps its old
// sensitivity until its tab is built again. The action text must match the one the screen runs the
// write under, letter for letter; a mismatch would leave the button enabled during the write.
void busyAware(Gtk::Widget& button, const Supplier360Screen& screen, const std::string& action) {
  button.set_sensitive(!screen.busy(action));
}

// --- profile ---

Gtk::Widget& factsCard(const Supplier360& view, const std::string& language) {
  const DirectorySupplier& s = view.supplier;
  Gtk::Box& box = card();
  auto& head = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  head.pack_start(named(clippedLabel(s.name, 2, "font-size: 20px; font-weight: 800;"), "supplier-360-name"),
                  Gtk::PACK_SHRINK);
  head.pack_start(*Gtk::make_managed<DirStatusPill>(language, s.status), Gtk::PACK_SHRINK);
  box.pack_start(head, Gtk::PACK_SHRINK);

  // The two category sources are never mixed: if there is even one entry in supplierCategories,
  // its localised names are used and the plain categories are ignored.
  std::vector<std::string> chips;
  if (!s.supplierCategories.empty())
    for (const SupplierCategory& category : s.supplierCategories) chips.push_back(category.localName(language));
  else
    chips = s.categories;
  // Without categories no FlowBox is packed, so the card shows no empty gap between the heading
  // and the facts.
  if (!chips.empty()) {
    auto& flow = *Gtk::make_managed<Gtk::FlowBox>();
    flow.set_name("supplier-360-chips");
    // The chips are only for reading; a FlowBox would otherwise let the user select them like
    // items.
    flow.set_selection_mode(Gtk::SELECTION_NONE);
    flow.set_column_spacing(6);
    flow.set_row_spacing(6);
    flow.set_homogeneous(false);
    for (const std::string& text : chips) {
      auto& chip = *Gtk::make_managed<Gtk::Label>(text);
      chip.set_name("supplier-360-chip");
      applyFixedStyle(chip,
                      "label { font-size: 12px; padding: 2px 10px; border-radius: 999px; "
                      "background-color: rgba(15,118,110,0.10); color: #0F766E; }");
      flow.add(chip);
    }
    box.pack_start(flow, Gtk::PACK_SHRINK);
  }

  const auto days = [&language](std::int64_t n) { return pluralText("dayCount", n, language); };
  // Each pair is a label key and an optional value, in display order. The key is also part of the
  // row's widget name, so renaming one renames the widget. Keys of up to three characters are
  // printed as they stand and longer ones are translated: "NIF" is literal, "supDirCode" goes
  // through tr(). A new translation key must therefore be longer than three characters.
  std::vector<std::pair<std::string, std::optional<std::string>>> facts;
  // The rating gets one decimal and its scale, so 4.5 becomes a star followed by 4.5 and "/ 5",
  // with the number formatted for the language. Without a rating the value stays empty and the row
  // is skipped below.
  facts.emplace_back(
      "supDirRating",
      s.rating ? std::optional<std::string>("\u2605 " + formatDecimal(*s.rating, 1, language) + " / 5") : std::nullopt);
  facts.emplace_back("supDirLegalName", s.legalName);
  facts.emplace_back("supDirCode", s.code);
  facts.emplace_back("supDirTaxId", s.taxId);
  facts.emplace_back("RC", s.rc);
  facts.emplace_back("NIF", s.nif);
  facts.emplace_back("NIS", s.nis);
  facts.emplace_back("AI", s.ai);
  facts.emplace_back("supDirPhone", s.phone);
  facts.emplace_back("supDirWhatsapp", s.whatsapp);
  facts.emplace_back("supDirEmail", s.email);
  facts.emplace_back("supDirContact", s.contactName);
  facts.emplace_back("supDirAddress", s.address);
  // Only a missing number of days hides the row. A stored 0 is a value, so it is formatted and
  // shown; the lead time works the same way.
  facts.emplace_back("supDirPaymentTerms",
                     s.paymentTermsDays ? std::optional<std::string>(days(*s.paymentTermsDays)) : std::nullopt);
  facts.emplace_back("supDirLeadTime",
                     s.leadTimeDays ? std::optional<std::string>(days(*s.leadTimeDays)) : std::nullopt);
  facts.emplace_back("supDirNotes", s.notes);
  for (const auto& [key, value] : facts) {
    // Absent and empty values are treated alike, so the card lists just what is known about the
    // supplier.
    if (!value || value->empty()) continue;
    // The company register labels read the same in every language.
    const bool literal = key.size() <= 3;
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    row.set_name("supplier-360-fact-" + key);
    auto& label = clippedLabel(literal ? key : tr(key, language), 1, "font-size: 13px; color: #6B7280;");
    // The same minimum width on each label makes the values start in one column, as long as a
    // label fits into 140 pixels. The top alignment keeps the label beside the first line of a
    // value that wraps.
    label.set_size_request(140, -1);
    label.set_valign(Gtk::ALIGN_START);
    row.pack_start(label, Gtk::PACK_SHRINK);
    auto& text = named(clippedLabel(*value, 4, "font-size: 13px;"), "supplier-360-fact-" + key + "-value");
    // Lets the user select and copy a number, an address or a phone from the card.
    text.set_selectable(true);
    row.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
    box.pack_start(row, Gtk::PACK_SHRINK);
  }
  return box;
}

Gtk::Widget& statsCard(const Supplier360& view, const std::string& language) {
  Gtk::Box& box = card();
  box.pack_start(clippedLabel(tr("supDirStats", language), 1, "font-weight: bold;"), Gtk::PACK_SHRINK);
  auto& figures = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  // Gives the figures equal widths, whatever the length of their values.
  figures.set_homogeneous(true);
  const SupplierStats& st = view.stats;
  // Each entry holds the widget name suffix, the translation key of the caption and the value
  // already turned into text, so the loop needs no case for counts, rates or money.
  const std::vector<std::tuple<const char*, const char*, std::string>> items{
      {"orders", "supDirStatOrders", std::to_string(st.orders)},
      {"open", "supDirStatOpen", std::to_string(st.openOrders)},
      {"on-time", "supDirStatOnTime", ratePercent(st.onTimeRate)},
      {"accepted", "supDirStatAccepted", ratePercent(st.acceptedRate)},
      {"total", "supDirStatTotalOrdered", dirMoney(st.totalOrdered)}};
  for (const auto& [key, label, value] : items) {
    auto& figure = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    figure.pack_start(
        named(clippedLabel(value, 1, "font-size: 18px; font-weight: 800;"), std::string("supplier-360-stat-") + key),
        Gtk::PACK_SHRINK);
    figure.pack_start(clippedLabel(tr(label, language), 1, kGrey), Gtk::PACK_SHRINK);
    figures.pack_start(figure, Gtk::PACK_EXPAND_WIDGET);
  }
  box.pack_start(figures, Gtk::PACK_SHRINK);
  return box;
}

Gtk::Widget& evaluationsCard(const Supplier360& view, const std::string& language) {
  Gtk::Box& box = card();
  box.set_name("supplier-360-evaluations");
  box.pack_start(clippedLabel(tr("supDirEvaluations", language), 1, "font-weight: bold;"), Gtk::PACK_SHRINK);
  // The card stays in place with its heading and a short notice, so an evaluator can tell "none
  // yet" from a card that isn't shown to them.
  if (view.evaluations.empty()) {
    box.pack_start(named(clippedLabel(tr("supDirNoEvaluations", language), 1, kGrey), "supplier-360-no-evaluations"),
                   Gtk::PACK_SHRINK);
    return box;
  }
  // Rows are named by position, starting at 0, not by the evaluation's id. The same evaluation
  // gets another name when the order of the list changes.
  int i = 0;
  for (const SupplierEvaluation& e : view.evaluations) {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    row.set_name("supplier-360-evaluation-" + std::to_string(i++));
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // The overall score is shown with one decimal, then the four marks behind it, each after its
    // translated caption. They share one line that is clipped when the tab is narrow.
    const std::string line = "\u2605 " + formatDecimal(e.score, 1, language) + "  \u00B7  " +
                             tr("supDirEvalDelivery", language) + " " + std::to_string(e.delivery) + "  " +
                             tr("supDirEvalQuality", language) + " " + std::to_string(e.quality) + "  " +
                             tr("supDirEvalPrice", language) + " " + std::to_string(e.price) + "  " +
                             tr("supDirEvalService", language) + " " + std::to_string(e.service);
    texts.pack_start(clippedLabel(line, 1, "font-size: 13px;"), Gtk::PACK_SHRINK);
    if (e.comment && !e.comment->empty()) texts.pack_start(clippedLabel(*e.comment, 2, kGrey), Gtk::PACK_SHRINK);
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    row.pack_start(clippedLabel(dirDay(e.createdAt), 1, kGrey), Gtk::PACK_SHRINK);
    box.pack_start(row, Gtk::PACK_SHRINK);
  }
  return box;
}

// --- offers ---

Gtk::Widget& offerLine(const OfferLine& line, const std::string& language, const std::string& name) {
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row.set_name(name);
  row.set_margin_start(12);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // An offered line need not have an item name; its free description takes over, and with neither
  // the title is blank.
  const std::string title = !line.itemName.empty() ? line.itemName : line.description.value_or("");
  texts.pack_start(clippedLabel(title, 1, "font-size: 13px;"), Gtk::PACK_SHRINK);
  std::string subtitle = formatQty(line.quantity);
  // The unit is added only if it has a label, which avoids a trailing space. A quantity of 10 with
  // the label "kg" and a lead time of 5 reads as the quantity, "kg", the separator, the lead time
  // caption and "5 j".
  if (const std::string unit = app::supply::supUnitLabel(language, line.unit); !unit.empty()) subtitle += " " + unit;
  if (line.leadTimeDays)
    subtitle += kSep + tr("supDirLeadTime", language) + " " + std::to_string(*line.leadTimeDays) + " j";
  texts.pack_start(named(clippedLabel(subtitle, 1, kGrey), name + "-subtitle"), Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // A missing price shows a dash, while a price of 0 is still formatted as an amount.
  row.pack_start(clippedLabel(line.unitPrice ? formatDzd(*line.unitPrice) : "\u2014", 1, "font-weight: bold;"),
                 Gtk::PACK_SHRINK);
  return row;
}

Gtk::Widget& offerCard(Supplier360Screen& screen, const SupplierOffer& offer, const std::string& language,
                       bool canOfferWrites, bool canManage) {
  // Root of the widget names in this card: the title, subtitle and lines add their suffix to it.
  // The offer's id keeps the names of different offers apart.
  const std::string name = "supDirOffer-" + offer.id;
  Gtk::Box& box = card();
  auto& expander = *Gtk::make_managed<Gtk::Expander>();
  expander.set_name(name);
  auto& header = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  top.pack_start(named(clippedLabel(offer.quoteNumber.empty() ? offer.id : offer.quoteNumber, 1, "font-weight: bold;"),
                       name + "-title"),
                 Gtk::PACK_SHRINK);
  top.pack_start(*Gtk::make_managed<OfferPill>(language, offer), Gtk::PACK_SHRINK);
  header.pack_start(top, Gtk::PACK_SHRINK);
  // Only the offered day and the total are there for each offer, the total as a dash when it is
  // unknown. The reference and the validity day are added just when present, so joined() never
  // meets an empty reference.
  std::vector<std::string> parts;
  if (offer.reference && !offer.reference->empty()) parts.push_back(*offer.reference);
  parts.push_back(tr("supDirOffered", language) + " " + dirDay(offer.offeredAt));
  if (offer.validUntil) parts.push_back(tr("supDirValidUntil", language) + " " + dirDay(offer.validUntil));
  parts.push_back(offer.totalAmount ? formatDzd(*offer.totalAmount) : "\u2014");
  header.pack_start(named(clippedLabel(joined(parts), 2, kGrey), name + "-subtitle"), Gtk::PACK_SHRINK);
  header.show_all();
  expander.set_label_widget(header);
  auto& lines = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  lines.set_margin_top(6);
  int i = 0;
  for (const OfferLine& line : offer.lines)
    lines.pack_start(offerLine(line, language, name + "-line-" + std::to_string(i++)), Gtk::PACK_SHRINK);
  expander.add(lines);
  // An offer that still waits for its decision starts unfolded, others folded. As the expander is
  // made anew with the tab, a rebuild returns to this state and forgets what the user opened or
  // closed.
  expander.set_expanded(offer.status == "RECEIVED");
  box.pack_start(expander, Gtk::PACK_SHRINK);

  if (canOfferWrites || canManage) {
    auto& actions = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    actions.set_halign(Gtk::ALIGN_END);
    const bool open = offer.status == "RECEIVED";
    // Accept and Reject share one action name, so while either decision is running a rebuilt card
    // disables both. Separate names would allow the opposite decision to be sent in the meantime.
    const std::string decideAction = "decide-" + offer.id;
    if (canOfferWrites && open) {
      for (const auto& [key, label, status] : {std::tuple{"supDirReject-", "supDirReject", "REJECTED"},
                                               std::tuple{"supDirAccept-", "supDirAccept", "ACCEPTED"}}) {
        auto& button = *Gtk::make_managed<fw::ui::ActionButton>(
            tr(label, language), std::string(status) == "ACCEPTED" ? fw::ui::ActionButton::Kind::filled
                                                                   : fw::ui::ActionButton::Kind::outlined);
        button.set_name(key + offer.id);
        busyAware(button, screen, decideAction);
        // The offer is copied because the view it came from may be gone by the time of the click.
        // The status is copied into a string of its own by an init-capture, since C++17 doesn't
        // allow a structured binding to be captured by name.
        button.signal_clicked().connect(
            [&screen, offer, status = std::string(status)] { screen.decide(offer, status); });
        actions.pack_start(button, Gtk::PACK_SHRINK);
      }
    }
    if (canManage) {
      auto& button =
          *Gtk::make_managed<fw::ui::ActionButton>(tr("supDirConvertPo", language), fw::ui::ActionButton::Kind::text);
      button.set_name("supDirToPo-" + offer.id);
      busyAware(button, screen, "convert-" + offer.id);
      button.signal_clicked().connect([&screen, offer] { screen.convertToPo(offer); });
      actions.pack_start(button, Gtk::PACK_SHRINK);
    }
    // The row can end up without buttons: a user who may write offers but not manage gets none on
    // an offer with status REJECTED. It is then not packed, so the card has no blank strip at the
    // bottom.
    if (!actions.get_children().empty()) box.pack_start(actions, Gtk::PACK_SHRINK);
  }
  return box;
}

// --- history ---

Gtk::Widget& historyRow(const SupplierLedgerRow& row, const std::string& language, const std::string& name) {
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line.set_name(name);
  line.set_margin_top(6);
  line.set_margin_bottom(6);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // The order number and the item name are each optional in the title; with just one of them
  // joined() adds no separator.
  std::vector<std::string> title;
  if (row.orderNumber && !row.orderNumber->empty()) title.push_back(*row.orderNumber);
  if (!row.itemName.empty()) title.push_back(row.itemName);
  texts.pack_start(named(clippedLabel(joined(title), 1, "font-weight: bold;"), name + "-title"), Gtk::PACK_SHRINK);
  std::vector<std::string> subtitle;
  // Drops empty texts and the lone dash that stands for a missing value, so the subtitle doesn't
  // fill up with placeholders.
  const auto keep = [&subtitle](const std::string& text) {
    if (!text.empty() && text != "\u2014") subtitle.push_back(text);
  };
  if (row.date) keep(dirDay(row.date));
  if (row.receiptNumber) keep(*row.receiptNumber);
  // The number has to be checked before the caption is put in front of it: keep() compares the
  // whole text, so a caption followed by a dash would get past it.
  if (row.invoiceNumber && !row.invoiceNumber->empty() && *row.invoiceNumber != "\u2014")
    keep(tr("supDirInvoice", language) + " " + *row.invoiceNumber);
  if (row.invoiceStatus) keep(supply::statusLabel(language, "offInv_", *row.invoiceStatus));
  texts.pack_start(named(clippedLabel(joined(subtitle), 1, kGrey), name + "-subtitle"), Gtk::PACK_SHRINK);
  line.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  auto& amounts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  // The total of the row is preferred and the unit price is shown only when there is no total. The
  // choice goes by presence, so a total of 0 still wins.
  auto& amount =
      named(clippedLabel(dirMoney(row.totalAmount ? row.totalAmount : row.unitPrice), 1, "font-weight: bold;"),
            name + "-amount");
  amount.set_halign(Gtk::ALIGN_END);
  amounts.pack_start(amount, Gtk::PACK_SHRINK);
  // No variance and a variance of exactly 0 both show nothing. Otherwise 120 gets a "+" in front
  // and is red, while -50 is green and gets no sign from this code, only what formatDzd() writes.
  if (row.priceVariance && *row.priceVariance != 0) {
    const double v = *row.priceVariance;
    const std::string color = v > 0 ? "#DC3545" : "#16A34A";
    auto& variance = named(clippedLabel((v > 0 ? "+" : "") + formatDzd(v), 1, "font-size: 12px; color: " + color + ";"),
                           name + "-variance");
    variance.set_halign(Gtk::ALIGN_END);
    amounts.pack_start(variance, Gtk::PACK_SHRINK);
  }
  line.pack_start(amounts, Gtk::PACK_SHRINK);
  return line;
}

fw::ui::DatePicker& boundPicker(const std::string& key, const std::string& language, const char* emptyKey,
                                std::optional<Glib::Date> value, std::function<void(std::optional<Glib::Date>)> set) {
  auto& picker = *Gtk::make_managed<fw::ui::DatePicker>(key, "", tr("ffPickDay", language), tr(emptyKey, language));
  picker.setTexts(dayPickerTexts(language));
  Glib::Date today;
  today.set_time_current();
  // The range ends 30 days after today, counted when the tab is built: on 10 March the last day is
  // 9 April.
  Glib::Date last = today;
  last.add_days(30);
  picker.setRange(Glib::Date(1, Glib::Date::JANUARY, 2015), last);
  picker.setDate(value);
  // The empty label above the button takes no room.
  for (Gtk::Widget* child : picker.get_children())
    if (child->get_name() == key + "-label") {
      child->set_no_show_all(true);
      child->hide();
    }
  // Connected after setDate(), so filling in the stored day can't be reported back as a choice of
  // the user. An emptied picker is ignored here; a bound is removed through the clear button of
  // the history tab. Holding the picker by reference works because the handler belongs to the
  // picker's own signal.
  picker.signalChanged().connect([&picker, set = std::move(set)] {
    if (picker.date()) set(picker.date());
  });
  return picker;
}

}  // namespace

OfferPill::OfferPill(const std::string& language, const SupplierOffer& offer) {
  // Upper-cased once, so that the colour, the translation key and the fallback text below all go
  // by the same spelling.
  const std::string status = upper(offer.status);
  set_name("offer-pill-" + offer.id);
  // Amber serves RECEIVED and also any status this list doesn't know, so a new status still gets a
  // visible pill.
  color_ = status == "ACCEPTED"   ? colors::green
           : status == "REJECTED" ? colors::red
           : status == "EXPIRED"  ? colors::grey
                                  : colors::amber;
  std::string text;
  // An offer can run out while its status is still RECEIVED. The expired text then replaces the
  // status text, but only if the offer is flagged expired and not valid; an ACCEPTED or REJECTED
  // offer keeps its own text.
  if (offer.expired && !offer.isValid && status == "RECEIVED") {
    text = tr("supDirOfferExpired", language);
  } else {
    const std::string key = "supDirOfferSt_" + status;
    text = tr(key, language);
    // Relies on tr() giving the key back when it has no translation. A status without a text then
    // shows as its plain code instead of the whole key.
    if (text == key) text = status;
  }
  set_text(text);
  set_valign(Gtk::ALIGN_CENTER);
  set_halign(Gtk::ALIGN_START);
  stylePill(*this, color_);
}

// The caller decides through `evaluations` whether the third card exists. When it is false the
// card isn't built at all, even if the view carries evaluations.
Gtk::Widget& profileTab(const Supplier360& view, const std::string& language, bool evaluations) {
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  content.pack_start(factsCard(view, language), Gtk::PACK_SHRINK);
  content.pack_start(statsCard(view, language), Gtk::PACK_SHRINK);
  if (evaluations) content.pack_start(evaluationsCard(view, language), Gtk::PACK_SHRINK);
  return scrolling("supplier-360-profile", content);
}

Gtk::Widget& catalogTab(Supplier360Screen& screen, const Supplier360& view, const std::string& language, bool canManage,
                        const std::function<std::function<void()>(const std::string&)>& tapOf) {
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  if (canManage) {
    auto& add = *Gtk::make_managed<fw::ui::ActionButton>(tr("supDirCatalogAdd", language),
                                                         fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::plus);
    add.set_name("supDirCatalogAdd");
    add.set_halign(Gtk::ALIGN_START);
    add.set_margin_bottom(8);
    busyAware(add, screen, "catalog-add");
    add.signal_clicked().connect([&screen] { screen.addCatalogItem(); });
    content.pack_start(add, Gtk::PACK_SHRINK);
  }
  // Returns early with the add button already packed, so the first line can be added from the
  // empty page.
  if (view.catalog.empty()) {
    return withEmptyPanel(content, language, "supDirCatalogEmpty", fw::ui::lucide::package);
  }
  // Puts a divider between lines only: three lines get two, with none above the first or below the
  // last.
  bool first = true;
  for (const SupplierCatalogItem& line : view.catalog) {
    if (!first) content.pack_start(divider(), Gtk::PACK_SHRINK);
    first = false;
    const std::string name = "supDirCatalogRow-" + line.id;
    auto& inner = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& title = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    const std::string titleText = !line.itemName.empty() ? line.itemName : line.externalItemName.value_or("");
    title.pack_start(named(clippedLabel(titleText, 1, "font-weight: bold;"), name + "-title"), Gtk::PACK_SHRINK);
    if (line.isPreferredSupplier) title.pack_start(star(language), Gtk::PACK_SHRINK);
    texts.pack_start(title, Gtk::PACK_SHRINK);
    std::vector<std::string> parts;
    if (line.sku && !line.sku->empty()) parts.push_back(*line.sku);
    // The supplier's own code and the minimum quantity are collected apart and enter the subtitle
    // as one part. With all present it reads: our code, the supplier's code, "MOQ" with quantity
    // and unit, then the last purchase day. Each missing piece drops out together with its
    // separator.
    std::vector<std::string> theirs;
    if (line.supplierSku && !line.supplierSku->empty())
      theirs.push_back(tr("supDirSupplierSku", language) + " " + *line.supplierSku);
    if (line.minimumOrderQty) {
      std::string moq = "MOQ " + formatQty(*line.minimumOrderQty);
      if (line.unitOfMeasure && !line.unitOfMeasure->empty()) moq += " " + *line.unitOfMeasure;
      theirs.push_back(moq);
    }
    if (!theirs.empty()) parts.push_back(joined(theirs));
    if (line.lastPurchasedAt) parts.push_back(tr("supDirLastBuy", language) + " " + dirDay(line.lastPurchasedAt));
    if (!parts.empty())
      texts.pack_start(named(clippedLabel(joined(parts), 1, kGrey), name + "-subtitle"), Gtk::PACK_SHRINK);
    inner.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    auto& price = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // The price last paid comes before the price last quoted, and the quote is used only when
    // nothing was paid yet. The caption below is the same in both cases.
    auto& amount =
        named(clippedLabel(dirMoney(line.lastPurchasedPrice ? line.lastPurchasedPrice : line.lastQuotedPrice), 1,
                           "font-weight: bold;"),
              name + "-price");
    amount.set_halign(Gtk::ALIGN_END);
    price.pack_start(amount, Gtk::PACK_SHRINK);
    auto& caption = clippedLabel(tr("supDirLastPrice", language), 1, "font-size: 11px; color: #6B7280;");
    caption.set_halign(Gtk::ALIGN_END);
    price.pack_start(caption, Gtk::PACK_SHRINK);
    inner.pack_start(price, Gtk::PACK_SHRINK);

    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    // tapOf() may return an empty function for a stock item, which means that the line leads
    // nowhere. Calling it once per line while building also settles whether the line becomes a
    // button or plain content.
    const std::function<void()> tap = tapOf(line.stockItemId);
    if (tap) {
      auto& button = *Gtk::make_managed<Gtk::Button>();
      button.set_name(name);
      button.set_relief(Gtk::RELIEF_NONE);
      button.add(inner);
      button.signal_clicked().connect(tap);
      row.pack_start(button, Gtk::PACK_EXPAND_WIDGET);
    } else {
      // The plain line carries the same widget name as the button would, so a lookup by name finds
      // the line in either form. Its margins make up for the padding that a button has from the
      // theme.
      inner.set_name(name);
      inner.set_margin_start(8);
      inner.set_margin_end(8);
      inner.set_margin_top(6);
      inner.set_margin_bottom(6);
      row.pack_start(inner, Gtk::PACK_EXPAND_WIDGET);
    }
    // The remove button sits beside the line's button, not inside it, so a click on it doesn't
    // also open the item. Its action name contains the line's id, so removing one line leaves the
    // buttons of the others enabled.
    if (canManage) {
      auto& remove =
          *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("supDirCatalogRemove", language));
      remove.set_name("supDirCatalogDel-" + line.id);
      remove.set_valign(Gtk::ALIGN_CENTER);
      busyAware(remove, screen, "catalog-del-" + line.id);
      remove.signal_clicked().connect([&screen, line] { screen.removeCatalogItem(line); });
      row.pack_start(remove, Gtk::PACK_SHRINK);
    }
    content.pack_start(row, Gtk::PACK_SHRINK);
  }
  return scrolling("supplier-360-catalog", content);
}

Gtk::Widget& offersTab(Supplier360Screen& screen, const Supplier360& view, const std::string& language,
                       bool canOfferWrites, bool canManage) {
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  if (canOfferWrites) {
    auto& add = *Gtk::make_managed<fw::ui::ActionButton>(tr("supDirOfferNew", language),
                                                         fw::ui::ActionButton::Kind::filled, fw::ui::lucide::plus);
    add.set_name("supDirLogOffer");
    add.set_halign(Gtk::ALIGN_START);
    busyAware(add, screen, "offer-log");
    add.signal_clicked().connect([&screen] { screen.logOffer(); });
    content.pack_start(add, Gtk::PACK_SHRINK);
  }
  // There is no early return here: the notice goes into the same scrolling page, and the loop
  // below simply has nothing to add.
  if (view.offers.empty()) {
    auto& empty = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    empty.set_name("supplier-360-offers-empty");
    empty.set_margin_top(40);
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::inbox);
    applyFixedStyle(icon, "* { color: #94A3B8; font-size: 40px; }");
    empty.pack_start(icon, Gtk::PACK_SHRINK);
    auto& text = clippedLabel(tr("supDirOffersEmpty", language), 3, "color: #6B7280;");
    text.set_justify(Gtk::JUSTIFY_CENTER);
    text.set_halign(Gtk::ALIGN_CENTER);
    empty.pack_start(text, Gtk::PACK_SHRINK);
    content.pack_start(empty, Gtk::PACK_SHRINK);
  }
  for (const SupplierOffer& offer : view.offers)
    content.pack_start(offerCard(screen, offer, language, canOfferWrites, canManage), Gtk::PACK_SHRINK);
  return scrolling("supplier-360-offers", content);
}

Gtk::Widget& historyTab(Supplier360Screen& screen, fw::ProviderContainer& container, const std::string& supplierId,
                        const Supplier360& view, const std::string& language) {
  auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  auto& filters = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  filters.pack_start(boundPicker("supDirHistFrom", language, "supDirFrom", screen.from(),
                                 [&screen](std::optional<Glib::Date> day) { screen.setFrom(day); }),
                     Gtk::PACK_SHRINK);
  filters.pack_start(boundPicker("supDirHistTo", language, "supDirTo", screen.to(),
                                 [&screen](std::optional<Glib::Date> day) { screen.setTo(day); }),
                     Gtk::PACK_SHRINK);
  // The clear button exists as soon as one bound is set, and it resets both, so a window open on
  // one side is cleared the same way.
  if (screen.from() || screen.to()) {
    auto& clear = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::x, tr("supDirHistClear", language));
    clear.set_name("supDirHistClear");
    clear.set_valign(Gtk::ALIGN_CENTER);
    clear.signal_clicked().connect([&screen] {
      screen.setFrom(std::nullopt);
      screen.setTo(std::nullopt);
    });
    filters.pack_start(clear, Gtk::PACK_SHRINK);
  }
  // The export gets the bounds that the list below is built with, so both refer to the same days.
  // A new window reaches the export only when the tab is built again.
  auto& exporter = *Gtk::make_managed<ReportExportButton>(container, requestPath("/suppliers/", supplierId, "/history"),
                                                          historyExportQuery(screen.from(), screen.to()),
                                                          historyExportFileName(supplierId));
  filters.pack_end(exporter, Gtk::PACK_SHRINK);
  content.pack_start(filters, Gtk::PACK_SHRINK);

  // Rows and totals are taken from this one result, never from the view directly, so the summary
  // line describes the rows shown under it. The window is applied to the data already loaded; no
  // read starts here.
  const HistoryView shown = historyView(view, screen.from(), screen.to());
  const std::string totals = app::supply::trArgs(language, "supDirHistoryTotals",
                                                 {{"rows", std::to_string(shown.totals.rows)},
                                                  {"items", std::to_string(shown.totals.items)},
                                                  {"qty", formatQty(shown.totals.quantity)},
                                                  {"spend", dirMoney(shown.totals.spend)}});
  content.pack_start(named(clippedLabel(totals, 1, kGrey), "supplier-360-history-totals"), Gtk::PACK_SHRINK);
  // The check is on the rows within the window, so a supplier with purchases can still end up
  // here. The pickers and the clear button stay above the panel, which lets the user widen the
  // window again.
  if (shown.rows.empty()) {
    return withEmptyPanel(content, language, "supDirHistoryEmpty", fw::ui::lucide::history);
  }
  // The index counts the rows shown, so the first one inside the window is row 0 wherever it
  // stands in the full history. It also keeps a divider from appearing above that row.
  int i = 0;
  for (const SupplierLedgerRow& row : shown.rows) {
    if (i > 0) content.pack_start(divider(), Gtk::PACK_SHRINK);
    content.pack_start(historyRow(row, language, "supplier-360-history-row-" + std::to_string(i)), Gtk::PACK_SHRINK);
    ++i;
  }
  return scrolling("supplier-360-history", content);
}

}  // namespace app::suppliers
