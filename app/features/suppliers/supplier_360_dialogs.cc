/*
 * Builds the two supplier dialogs and hands what was entered back to the awaiting caller as a JSON
 * body, or none. Each ask function opens a dialog, adds its save button first, gives that button
 * to the form it places inside, then waits for the dialog to close. The forms keep the button's
 * sensitivity in step with the draft while the user types. The body is taken in the response
 * handler, while the form still exists, and returned once the wait is over. Nothing is sent to a
 * server from here except the stock search that the catalogue form watches.
 */
#include "features/suppliers/supplier_360_dialogs.h"

#include <gtkmm/button.h>
#include <state/provider_container.h>
#include <text/trimmed_text.h>
#include <ui/alert_dialog.h>
#include <ui/icon_button.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "base/i18n/tr.h"
#include "components/day_picker_texts.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/supply/supply_tiles.h"
#include "data/supply/supply_providers.h"

namespace app::suppliers {

namespace {

constexpr const char* kSep = " \u00B7 ";
// Ties the save button to the response handlers, which compare against it; another response, such
// as cancel, leaves the body empty.
constexpr const char* kSave = "save";
constexpr std::size_t kMatches = 8;

// Throws instead of returning null, so the ask functions can open their dialog without a check.
// The context widget must already sit inside a window host when they are called.
fw::ui::WindowHost& hostOf(Gtk::Widget& context) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("supplier dialog: the opening widget is not inside a window host");
  return *host;
}

}  // namespace

// The form keeps a reference to the save button, which must outlive it; both belong to the same
// dialog. ref_ is the last member, so it is made after the widgets that build() touches and
// destroyed before them.
CatalogLineForm::CatalogLineForm(fw::ProviderContainer& container, std::string language, fw::ui::ActionButton& save)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      language_(std::move(language)),
      save_(save),
      what_("supDirCatalogWhat", tr("supDirCatalogWhat", language_)),
      sku_("supDirCatalogSku", tr("supDirSupplierSku", language_)),
      ref_(container, [this] { build(); }) {
  set_name("supplier-catalog-form");
  set_size_request(420, -1);
  // Each change of the text asks for a rebuild, which watches the search for the new text; there
  // is no delay between key and search here.
  what_.signalChanged().connect([this] { ref_.rebuild(); });
  preferred_.set_name("supDirCatalogPreferred");
  preferred_.signal_state_set().connect(
      [this](bool) {
        // Returning false lets the switch's own handler run after this one and set its state; true
        // would stop it there.
        ref_.rebuild();
        return false;
      },
      false);
  auto& label = app::supply::clippedLabel(tr("supDirPreferred", language_), 1, "");
  preferredRow_.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
  preferredRow_.pack_start(preferred_, Gtk::PACK_SHRINK);
  pack_start(what_, Gtk::PACK_SHRINK);
  pack_start(matches_, Gtk::PACK_SHRINK);
  pack_start(sku_, Gtk::PACK_SHRINK);
  pack_start(preferredRow_, Gtk::PACK_SHRINK);
  show_all_children();
  ref_.rebuild();
}

// Reads the widgets at the moment of the call, so nothing typed has to be copied into members. The
// picked id and the typed text both go in, and the draft's own rules settle what can be saved.
CatalogDraft CatalogLineForm::draft() const {
  CatalogDraft d;
  d.pickedStockItemId = picked_;
  d.searchText = what_.text().raw();
  d.supplierSku = sku_.text().raw();
  d.preferred = preferred_.get_active();
  return d;
}

// Takes its strings by value, because the click handler that holds them belongs to a button among
// the matches that the bold label replaces. It sets the save button itself, as no rebuild is asked
// for here.
void CatalogLineForm::pick(std::string id, std::string label) {
  picked_ = std::move(id);
  auto& line = app::supply::clippedLabel(label, 1, "font-weight: bold;");
  line.set_name("supDirCatalogPicked");
  line.show();
  matches_.display(line, false);
  save_.set_sensitive(draft().canSave());
}

void CatalogLineForm::build() {
  // Stands before the early return so that typing or switching after a pick still updates the save
  // button.
  save_.set_sensitive(draft().canSave());
  if (picked_) return;  // the pick stays for the dialog's life
  app::supply::StockQuery query;
  query.q = fw::trimmedText(what_.text().raw());
  const auto items = ref_.watch(app::supply::stockItemsProvider(query));
  // A failed search only empties the matches: the text field stays in use, since a line can be
  // plain text without a stock item.
  if (items.hasError()) return matches_.clear();
  const std::optional<std::vector<app::supply::StockItem>> list = items.valueOrNull();
  if (!list) {
    auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>(20);
    spinner.set_halign(Gtk::ALIGN_CENTER);
    spinner.show();
    return matches_.display(spinner, false);
  }
  auto& rows = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  // Stops at the shorter of the list and kMatches: 3 items give 3 buttons, 20 give 8, and an empty
  // list gives an empty box.
  for (std::size_t i = 0; i < list->size() && i < kMatches; ++i) {
    const app::supply::StockItem& item = (*list)[i];
    auto& button = *Gtk::make_managed<Gtk::Button>();
    button.set_name("supDirCatalogPick-" + item.id);
    button.set_relief(Gtk::RELIEF_NONE);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    texts.pack_start(app::supply::clippedLabel(item.name, 1, "font-size: 13px;"), Gtk::PACK_SHRINK);
    std::string second;
    // Joins the parts that are not empty, with the separator only between two. A reference "F-10"
    // and category "Filters" give "F-10 · Filters", the category alone gives "Filters", and with
    // neither the second label is left out.
    for (const std::string* part : {&item.sku, &item.category})
      if (!part->empty()) second += (second.empty() ? "" : kSep) + *part;
    if (!second.empty())
      texts.pack_start(app::supply::clippedLabel(second, 1, "font-size: 12px; color: #6B7280;"), Gtk::PACK_SHRINK);
    button.add(texts);
    // The id and label are copied into the handler, because the item belongs to a list that ends
    // with this build.
    button.signal_clicked().connect([this, id = item.id, label = item.name + kSep + item.sku] { pick(id, label); });
    rows.pack_start(button, Gtk::PACK_SHRINK);
  }
  rows.show_all();
  matches_.display(rows, false);
}

// lines_ starts with one blank line, so the form opens with one editor. The save button is held by
// reference and must outlive the form.
OfferDraftForm::OfferDraftForm(std::string language, fw::ui::ActionButton& save)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      language_(std::move(language)),
      save_(save),
      reference_("supDirOfferRef", tr("supDirReference", language_)),
      validPicker_("supDirOfferValidUntil", "", tr("ffPickDay", language_), tr("supDirValidUntil", language_)),
      terms_("supDirOfferTerms", tr("supDirPaymentTermsShort", language_)) {
  set_name("supplier-offer-form");
  set_size_request(520, -1);
  auto& add = *Gtk::make_managed<fw::ui::ActionButton>(tr("supDirAddLine", language_), fw::ui::ActionButton::Kind::text,
                                                       fw::ui::lucide::plus);
  add.set_name("supDirAddLine");
  add.set_halign(Gtk::ALIGN_START);
  add.signal_clicked().connect([this] { addLine(); });
  validPicker_.setTexts(dayPickerTexts(language_));
  Glib::Date today;
  today.set_time_current();
  // Glib's day arithmetic changes the date in place, so each end of the range starts from its own
  // copy of today. The picker accepts days from 365 back to 3650 ahead, counted in days and not in
  // calendar years.
  Glib::Date first = today;
  first.subtract_days(365);
  Glib::Date last = today;
  last.add_days(3650);
  validPicker_.setRange(first, last);
  // validUntil_ stays empty until the picker reports a change, so an untouched picker adds no day
  // to the body.
  validPicker_.signalChanged().connect([this] { validUntil_ = validPicker_.date(); });
  // The picker's label is found by its widget name. It must be barred from show_all before
  // show_all_children() runs below, which would otherwise bring it back.
  for (Gtk::Widget* child : validPicker_.get_children())
    if (child->get_name() == "supDirOfferValidUntil-label") {
      child->set_no_show_all(true);
      child->hide();
    }
  validPicker_.set_valign(Gtk::ALIGN_END);
  validRow_.pack_start(validPicker_, Gtk::PACK_SHRINK);
  validRow_.pack_start(terms_, Gtk::PACK_EXPAND_WIDGET);
  notesLabel_.set_text(tr("supDirNotes", language_));
  notesLabel_.set_xalign(0.0f);
  notes_.set_name("supDirOfferNotes");
  notes_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  notesScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  notesScroll_.set_min_content_height(44);
  notesScroll_.set_max_content_height(66);
  // Lets the notes grow with their text from 44 to 66 pixels; beyond that they scroll.
  notesScroll_.set_propagate_natural_height(true);
  notesScroll_.set_shadow_type(Gtk::SHADOW_IN);
  notesScroll_.add(notes_);
  pack_start(editors_, Gtk::PACK_SHRINK);
  pack_start(add, Gtk::PACK_SHRINK);
  pack_start(reference_, Gtk::PACK_SHRINK);
  pack_start(validRow_, Gtk::PACK_SHRINK);
  pack_start(notesLabel_, Gtk::PACK_SHRINK);
  pack_start(notesScroll_, Gtk::PACK_SHRINK);
  show_all_children();
  showLines();
}

// All editors are made again, not just the new one: going from one line to two also gives the
// first its remove button.
void OfferDraftForm::addLine() {
  lines_.emplace_back();
  showLines();
}

void OfferDraftForm::removeLine(int index) {
  if (lines_.size() < 2 || index < 0 || index >= lineCount()) return;
  lines_.erase(lines_.begin() + index);
  showLines();
}

fw::Json OfferDraftForm::body() const {
  return offerDialogBody(lines_, notes_.get_buffer()->get_text().raw(), terms_.text().raw(), reference_.text().raw(),
                         validUntil_);
}

// Every editor is made again from the lines, so that each shows its own line's texts
// whichever line went.
void OfferDraftForm::showLines() {
  auto& box = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  const bool removable = lines_.size() >= 2;
  for (int i = 0; i < lineCount(); ++i) {
    const std::string n = std::to_string(i);
    OfferDraftLine& line = lines_[static_cast<std::size_t>(i)];
    auto& editor = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    auto& what = *Gtk::make_managed<fw::ui::TextField>("supDirLineWhat" + n, tr("supDirLineWhat", language_));
    // Texts are set before the change handlers are connected, so filling an editor does not write
    // back into lines_.
    what.setText(line.itemText);
    top.pack_start(what, Gtk::PACK_EXPAND_WIDGET);
    if (removable) {
      auto& remove = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::x, tr("supDirRemoveLine", language_));
      remove.set_name("supDirLineRemove" + n);
      remove.set_valign(Gtk::ALIGN_END);
      remove.signal_clicked().connect([this, i] { removeLine(i); });
      top.pack_start(remove, Gtk::PACK_SHRINK);
    }
    editor.pack_start(top, Gtk::PACK_SHRINK);
    auto& figures = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    auto& qty = *Gtk::make_managed<fw::ui::TextField>("supDirLineQty" + n, tr("supDirLineQty", language_));
    qty.setText(line.quantityText);
    qty.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    auto& unit = *Gtk::make_managed<fw::ui::TextField>("supDirLineUnit" + n, tr("supDirLineUnit", language_));
    unit.setText(line.unit);
    auto& price = *Gtk::make_managed<fw::ui::TextField>("supDirLinePrice" + n, tr("supDirLinePrice", language_));
    price.setText(line.unitPriceText);
    price.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    auto& narrow = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    // Two nested rows of equal shares give the price half the width and the quantity and unit a
    // quarter each: of 520 pixels, about 257 for the price and 125 for each of the others.
    narrow.set_homogeneous(true);
    narrow.pack_start(qty, Gtk::PACK_EXPAND_WIDGET);
    narrow.pack_start(unit, Gtk::PACK_EXPAND_WIDGET);
    figures.set_homogeneous(true);
    figures.pack_start(narrow, Gtk::PACK_EXPAND_WIDGET);
    figures.pack_start(price, Gtk::PACK_EXPAND_WIDGET);
    editor.pack_start(figures, Gtk::PACK_SHRINK);
    // The handlers keep an index and not a reference to the line, since adding a line can move the
    // vector's elements. An index holds until the next showLines(), which replaces the editors
    // along with it.
    const auto index = static_cast<std::size_t>(i);
    what.signalChanged().connect([this, index, &what] {
      lines_[index].itemText = what.text().raw();
      refreshSave();
    });
    qty.signalChanged().connect([this, index, &qty] {
      lines_[index].quantityText = qty.text().raw();
      refreshSave();
    });
    unit.signalChanged().connect([this, index, &unit] { lines_[index].unit = unit.text().raw(); });
    price.signalChanged().connect([this, index, &price] {
      lines_[index].unitPriceText = price.text().raw();
      refreshSave();
    });
    box.pack_start(editor, Gtk::PACK_SHRINK);
  }
  // The editors are made after the constructor's show_all_children() or long after it, so they
  // have to be shown here.
  box.show_all();
  editors_.display(box, false);
  refreshSave();
}

fw::Task<std::optional<fw::Json>> askCatalogLine(Gtk::Widget& context, fw::ProviderContainer& container,
                                                 std::string language) {
  fw::ui::AlertDialog& dialog =
      hostOf(context).openDialog("supplier-catalog-add", tr("supDirCatalogAddTitle", language), "");
  dialog.addButton("cancel", tr("supCancel", language));
  fw::ui::ActionButton& save = dialog.addButton(kSave, tr("save", language), fw::ui::ActionButton::Kind::filled);
  save.set_name("supDirCatalogSave");
  auto& form = *Gtk::make_managed<CatalogLineForm>(container, language, save);
  form.show();
  dialog.setContent(form);
  std::optional<fw::Json> body;
  dialog.signalResponse().connect([&body, &form](const std::string& response) {
    // The draft is checked again at the response, so a save that arrives with an incomplete draft
    // returns none. The handler writes into this coroutine's frame, which stays alive while it
    // waits below for the dialog to close.
    if (response == kSave && form.draft().canSave()) body = form.draft().body();
  });
  dialog.focusPanel();
  // Comes after focusPanel(), which would otherwise take the focus from the text field.
  form.what().entry().grab_focus();
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  co_return body;
}

fw::Task<std::optional<fw::Json>> askOfferDraft(Gtk::Widget& context, fw::ProviderContainer&, std::string language) {
  fw::ui::AlertDialog& dialog = hostOf(context).openDialog("supplier-offer-draft", tr("supDirOfferNew", language), "");
  dialog.addButton("cancel", tr("supCancel", language));
  fw::ui::ActionButton& save =
      dialog.addButton(kSave, tr("supDirSaveOffer", language), fw::ui::ActionButton::Kind::filled);
  save.set_name("supDirOfferSave");
  auto& form = *Gtk::make_managed<OfferDraftForm>(language, save);
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The dialog grows with the lines up to 560 pixels of content, then scrolls vertically; with the
  // horizontal policy at never, the width follows the form.
  scroller.set_propagate_natural_height(true);
  scroller.set_max_content_height(560);
  scroller.add(form);
  scroller.show_all();
  dialog.setContent(scroller);
  std::optional<fw::Json> body;
  dialog.signalResponse().connect([&body, &form](const std::string& response) {
    if (response == kSave && form.canSave()) body = form.body();
  });
  dialog.focusPanel();
  fw::Task<std::any> closing = modalClosed(dialog);
  co_await std::move(closing);
  co_return body;
}

}  // namespace app::suppliers
