/*
 * Builds the detail pane of one goods receipt from its provider. build() watches the load, stops
 * while no record can be shown, and otherwise fills one column from top to bottom: banner, head,
 * action buttons, facts and lines. The window's compact state picks lineCards or lineTable for the
 * lines. Both take their texts and labels from the same helpers and name their cells by line id,
 * so a cell keeps its name in either layout.
 */
#include "features/purchase_office/receipt_detail_pane.h"

#include <gtkmm/flowbox.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <router/router.h>
#include <state/provider_container.h>
#include <ui/action_button.h>
#include <ui/lucide.h>

#include "base/api/record_route.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/office/cached_banner.h"
#include "components/office/fact.h"
#include "components/office/office_pane_head.h"
#include "components/office/office_row_card.h"
#include "components/office/section_title.h"
#include "components/supply/status_pill.h"
#include "data/office/office_providers.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"
#include "navigation/router/route_opening.h"

namespace app::office {

namespace {

constexpr const char* kLogPrefix = "receipt pane: ";
constexpr const char* kNone = "—";
constexpr const char* kRed = "#DC3545";

// Leaves out the separating space when the unit has no label: a quantity formatted as "12" with
// the label "kg" gives "12 kg", with an empty label just "12".
std::string quantityText(const std::string& language, double quantity, const std::string& unit) {
  const std::string label = supply::supUnitLabel(language, unit);
  return supply::formatQty(quantity) + (label.empty() ? "" : " " + label);
}

// The label is managed, so the caller must put it in a container, which then owns it. `end` aligns
// the text to the far edge, as the table needs for its quantities.
Gtk::Label& valueLabel(const std::string& text, const std::string& name, bool red = false, bool end = false) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(end ? 1 : 0);
  label.set_line_wrap(true);
  if (red) applyFixedStyle(label, std::string("label { color: ") + kRed + "; }");
  return label;
}

}  // namespace

std::string receiptReasonText(const std::string& language, const std::string& reason) {
  return supply::statusLabel(language, "supReject_", reason);
}

ReceiptDetailPane::ReceiptDetailPane(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : OfficeRecordPane(container, std::move(id), "receipt-pane"), router_(router) {
  // Called from this constructor's body, when router_ is bound and virtual calls reach this class;
  // from the base constructor, a call to build() would not arrive here.
  start();
}

void ReceiptDetailPane::build() {
  // Watching, rather than reading, ties the pane to later changes of this receipt's load.
  const auto loaded = ref_.watch(officeReceiptProvider(id_));
  // Guards requireValue() below, which needs a loaded value. The callback drops this receipt's
  // provider state so that it is loaded again.
  if (!holdsRecord(loaded, kLogPrefix, "the receipt", [this] { container_.invalidate(officeReceiptProvider(id_)); }))
    return;
  const Cached<supply::GoodsReceipt>& cached = loaded.requireValue();
  const supply::GoodsReceipt& receipt = cached.data;
  // Taken once per build, so that the section title and the layout of the lines below it agree.
  const bool compact = compactNow();

  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column.set_border_width(20);
  column.pack_start(*Gtk::make_managed<CachedBanner>(language_, zone_, cached.cachedAt), Gtk::PACK_SHRINK);

  auto& head = officePaneHead("receipt-pane-number", receipt.number, language_, "supRc_", receipt.status);
  head.set_margin_bottom(12);
  column.pack_start(head, Gtk::PACK_SHRINK);

  // A flow box moves buttons that do not fit onto a further row. Selection is off because its
  // children are buttons, not items to pick.
  auto& actions = *Gtk::make_managed<Gtk::FlowBox>();
  actions.set_selection_mode(Gtk::SELECTION_NONE);
  actions.set_column_spacing(8);
  actions.set_row_spacing(8);
  actions.set_homogeneous(false);
  bool anyAction = false;
  // Falls back to the id the pane was opened with when the loaded record carries none.
  const std::string checkPath = recordRoute("/supply/check/", receipt.id.empty() ? id_ : receipt.id);
  // Needs both a receipt still waiting for its check and a user who may open that very path.
  if (receipt.awaitingCheck() && canOpenRoute(ref_, checkPath)) {
    auto& check = *Gtk::make_managed<fw::ui::ActionButton>(
        tr("supCheckTitle", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::listChecks);
    check.set_name("receipt-pane-check");
    check.signal_clicked().connect([this, checkPath] { router_.push(checkPath); });
    actions.add(check);
    anyAction = true;
  }
  // Access is tested on the orders list route, while the button opens the single order below it.
  if (receipt.orderId && !receipt.orderId->empty() && canOpenRoute(ref_, "/supply/orders")) {
    auto& order = *Gtk::make_managed<fw::ui::ActionButton>(
        tr("offOpenOrder", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::externalLink);
    order.set_name("receipt-pane-order");
    // The path is worked out now and stored in the handler, which therefore does not depend on
    // `receipt` after build() returns. With an empty path the click does nothing.
    order.signal_clicked().connect([this, path = recordRoute("/supply/orders/", *receipt.orderId)] {
      if (!path.empty()) router_.push(path);
    });
    actions.add(order);
    anyAction = true;
  }
  if (anyAction) {
    // The children are the wrappers the flow box puts around the buttons, so this alignment keeps
    // each button's cell from stretching across the row.
    for (Gtk::Widget* child : actions.get_children()) child->set_halign(Gtk::ALIGN_START);
    actions.set_halign(Gtk::ALIGN_START);
    column.pack_start(actions, Gtk::PACK_SHRINK);
  }

  column.pack_start(*Gtk::make_managed<SectionTitle>(tr("offDetails", language_)), Gtk::PACK_SHRINK);
  // Treats a missing text and an empty one alike, so a fact never shows a blank value. The notes
  // below are left out instead of getting a dash.
  const auto orNone = [](const std::optional<std::string>& text) { return text && !text->empty() ? *text : kNone; };
  column.pack_start(*Gtk::make_managed<Fact>(tr("offOrder", language_), orNone(receipt.orderNumber)), Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<Fact>(tr("offSupplier", language_), orNone(receipt.supplierName)),
                    Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<Fact>(tr("supDeliveryNote", language_), orNone(receipt.deliveryNoteRef)),
                    Gtk::PACK_SHRINK);
  column.pack_start(*Gtk::make_managed<Fact>(tr("offReceivedAt", language_),
                                             supply::formatDayTime(receipt.receivedAt, zone_, language_)),
                    Gtk::PACK_SHRINK);
  if (receipt.notes && !receipt.notes->empty())
    column.pack_start(*Gtk::make_managed<Fact>(tr("offNotes", language_), *receipt.notes), Gtk::PACK_SHRINK);

  auto& linesTitle = *Gtk::make_managed<SectionTitle>(tr(compact ? "offItems" : "supLines", language_));
  linesTitle.set_name("receipt-pane-lines-title");
  column.pack_start(linesTitle, Gtk::PACK_SHRINK);
  column.pack_start(compact ? lineCards(receipt) : lineTable(receipt), Gtk::PACK_SHRINK);

  showColumn(column);
}

// One card per line, titled with its description. An accepted quantity or a reason that is absent
// adds no fact, where the table shows a dash to keep its columns filled.
Gtk::Widget& ReceiptDetailPane::lineCards(const supply::GoodsReceipt& receipt) {
  auto& cards = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  for (const supply::ReceiptLine& line : receipt.lines) {
    std::vector<OfficeRowCard::Fact> facts;
    facts.emplace_back(tr("supReceivedQty", language_),
                       &valueLabel(quantityText(language_, line.quantityReceived, line.unit),
                                   "receipt-pane-cell-" + line.id + "-received"));
    if (line.quantityAccepted)
      facts.emplace_back(tr("supAcceptedQty", language_),
                         &valueLabel(quantityText(language_, *line.quantityAccepted, line.unit),
                                     "receipt-pane-cell-" + line.id + "-accepted"));
    if (line.rejectionReason && !line.rejectionReason->empty())
      facts.emplace_back(tr("supRejectReason", language_),
                         &valueLabel(receiptReasonText(language_, *line.rejectionReason),
                                     "receipt-pane-cell-" + line.id + "-reason", true));
    auto& card = *Gtk::make_managed<OfficeRowCard>(line.description, facts);
    card.set_name("receipt-pane-card-" + line.id);
    cards.pack_start(card, Gtk::PACK_SHRINK);
  }
  return cards;
}

// Row 0 holds the headers and the lines follow from row 1, so the third line sits in row 3.
Gtk::Widget& ReceiptDetailPane::lineTable(const supply::GoodsReceipt& receipt) {
  auto& grid = *Gtk::make_managed<Gtk::Grid>();
  grid.set_name("receipt-pane-table");
  grid.set_column_spacing(24);
  grid.set_row_spacing(10);
  // The order must match the column numbers in the attach calls below; columns 1 and 2 are
  // quantities and are aligned to the end in both header and cells.
  const char* headers[] = {"supDescription", "supReceivedQty", "supAcceptedQty", "supRejectReason"};
  for (int c = 0; c < 4; ++c) {
    auto& header = valueLabel(tr(headers[c], language_), "", false, c == 1 || c == 2);
    applyFixedStyle(header, "label { font-weight: 700; color: #6B7280; }");
    grid.attach(header, c, 0);
  }
  int row = 1;
  for (const supply::ReceiptLine& line : receipt.lines) {
    const std::string cell = "receipt-pane-cell-" + line.id + "-";
    grid.attach(valueLabel(line.description, cell + "description"), 0, row);
    grid.attach(valueLabel(quantityText(language_, line.quantityReceived, line.unit), cell + "received", false, true),
                1, row);
    // Tests whether a quantity is present, not its size: an accepted quantity of 0 is printed as a
    // number, and only an absent one becomes a dash.
    grid.attach(valueLabel(line.quantityAccepted ? quantityText(language_, *line.quantityAccepted, line.unit) : kNone,
                           cell + "accepted", false, true),
                2, row);
    // Decides both the text and the red colour, so the dash is never red.
    const bool refused = line.rejectionReason && !line.rejectionReason->empty();
    grid.attach(
        valueLabel(refused ? receiptReasonText(language_, *line.rejectionReason) : kNone, cell + "reason", refused), 3,
        row);
    ++row;
  }
  auto& scroll = *Gtk::make_managed<Gtk::ScrolledWindow>();
  // A table wider than the pane scrolls sideways; vertically it does not scroll but asks for its
  // full natural height.
  scroll.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroll.set_propagate_natural_height(true);
  scroll.add(grid);
  return scroll;
}

}  // namespace app::office
