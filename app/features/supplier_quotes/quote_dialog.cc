/*
 * Shows the modal form that records a supplier's quote for a purchase request, with an overall
 * amount and a price for each requested line. The constructor makes one price field per line, and
 * lines_ and prices_ then run in step by index through price(), values() and showProblems().
 * rebuild() refills the supplier choice whenever its provider changes. save() checks, sends and,
 * on success, closes with true, which openQuoteDialog() returns to its caller.
 */
#include "features/supplier_quotes/quote_dialog.h"

#include <async/spawn.h>
#include <state/provider_container.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <stdexcept>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/modal_closed.h"
#include "components/more_details.h"
#include "components/office/office_field_row.h"
#include "components/office/office_form_saves.h"
#include "components/office/office_note.h"
#include "components/office/office_width.h"
#include "data/office/office_providers.h"
#include "data/office/office_saves.h"
#include "data/supply/supply_labels.h"
#include "data/supply/supply_numbers.h"

namespace app::office {

namespace {

constexpr int kMaxWidth = 520;
constexpr int kReferenceLimit = 120;
constexpr int kNotesLimit = 1000;

}  // namespace

// The fields read language_, and the price fields read lines_, so both are set first. The supplier
// box is packed empty and filled by the rebuild near the end.
QuoteDialog::QuoteDialog(fw::ProviderContainer& container, Gtk::Widget& context, std::string requestId,
                         std::vector<app::supply::PurchaseRequestLine> lines)
    : OfficeFormDialog("quote-dialog", context, container.read(localeProvider),
                       tr("offQuoteAdd", container.read(localeProvider)), kMaxWidth),
      container_(&container),
      language_(container.read(localeProvider)),
      requestId_(std::move(requestId)),
      lines_(std::move(lines)),
      supplier_("quote-supplier", tr("offSupplier", language_) + " *"),
      amount_("quote-amount", tr("offAmountHt", language_) + " *"),
      days_("quote-days", tr("offDeliveryDays", language_)),
      validUntil_(
          "quote-valid-until", language_, tr("offValidUntil", language_), std::nullopt,
          [this](std::optional<Glib::Date> day) { validDay_ = day; }, true),
      reference_("quote-reference", tr("offReference", language_)),
      notesLabel_(tr("offNotes", language_)),
      ref_(container, [this] { rebuild(); }) {
  amount_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  days_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  for (fw::ui::TextField* field : {&amount_, &days_}) {
    field->entry().set_width_chars(6);
    field->signalChanged().connect([this] { recheck(); });
  }
  supplier_.signalChanged().connect([this] { recheck(); });
  reference_.setMaxLength(kReferenceLimit);
  reference_.showCounter(false);
  notesLabel_.set_xalign(0.0f);
  notesLabel_.get_style_context()->add_class(fw::ui::style::fieldLabel);
  notes_.set_name("quote-notes");
  notes_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  notes_.set_accepts_tab(false);
  // At most 1000 characters: what goes beyond is cut as it comes in.
  notes_.get_buffer()->signal_changed().connect([this] {
    auto buffer = notes_.get_buffer();
    // erase() raises the signal again; that inner call finds exactly the limit and returns here,
    // which ends the recursion.
    if (buffer->get_char_count() <= kNotesLimit) return;
    // The cut is made at the end of the text, wherever the insertion took place: of 1005
    // characters, those at offsets 1000 to 1004 go. Offsets count characters, not bytes, so
    // accented and Arabic letters count as one each.
    buffer->erase(buffer->get_iter_at_offset(kNotesLimit), buffer->end());
  });
  // With the minimum and maximum heights equal, the box keeps its size and longer notes scroll.
  // Lines wrap, so no sideways scrolling is needed.
  notesScroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  notesScroller_.set_min_content_height(44);  // two lines
  notesScroller_.set_max_content_height(44);
  notesScroller_.set_shadow_type(Gtk::SHADOW_IN);
  notesScroller_.add(notes_);

  content().pack_start(supplierBox_, Gtk::PACK_SHRINK);
  content().pack_start(supplierError_, Gtk::PACK_SHRINK);
  content().pack_start(*Gtk::make_managed<OfficeFieldRow>(std::vector<Gtk::Widget*>{&amount_, &days_}),
                       Gtk::PACK_SHRINK);
  if (!lines_.empty()) {
    auto& heading = *Gtk::make_managed<Gtk::Label>();
    // The translated text goes into markup, where a bare "&" or "<" would break the label, so it
    // is escaped first.
    heading.set_markup("<b>" + Glib::Markup::escape_text(tr("supProposedPartPrices", language_)) + "</b>");
    heading.set_xalign(0.0f);
    content().pack_start(heading, Gtk::PACK_SHRINK);
    for (const app::supply::PurchaseRequestLine& line : lines_) {
      const std::string label = line.description + " · " + app::supply::formatQty(line.quantity) + " " +
                                app::supply::supUnitLabel(language_, line.unit);
      auto field = std::make_unique<fw::ui::TextField>("quote-price-" + line.id, label);
      field->entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
      field->signalChanged().connect([this] { recheck(); });
      content().pack_start(*field, Gtk::PACK_SHRINK);
      // Added in the order of lines_, so prices_[i] belongs to lines_[i]. Moving the pointer does
      // not move the field itself, so the packed widget and the handler stay valid as the vector
      // grows.
      prices_.push_back(std::move(field));
    }
  }
  auto& notesBox = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  notesBox.pack_start(notesLabel_, Gtk::PACK_SHRINK);
  notesBox.pack_start(notesScroller_, Gtk::PACK_SHRINK);
  auto& more = *Gtk::make_managed<MoreDetails>(
      tr("moreDetails", language_),
      std::vector<Gtk::Widget*>{Gtk::make_managed<OfficeFieldRow>(std::vector<Gtk::Widget*>{&validUntil_, &reference_}),
                                &notesBox});
  content().pack_start(more, Gtk::PACK_SHRINK);
  ref_.rebuild();
  finish();
  focusPanel();
}

// Finds the field by the position of its line. An unknown id gives null, and with a repeated id
// the first line wins.
fw::ui::TextField* QuoteDialog::price(const std::string& lineId) {
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].id == lineId) return prices_[i].get();
  return nullptr;
}

// A list that is still loading counts as not loaded, even if it carries an earlier value, so the
// options are empty during a reload.
void QuoteDialog::rebuild() {
  const auto suppliers = ref_.watch(officeSuppliersProvider);
  const bool loaded = suppliers.hasValue() && !suppliers.hasError() && !suppliers.isLoading();
  suppliersLoaded_ = loaded;
  // Read before the options are cleared, so that the choice can be put back afterwards.
  const std::string chosen = supplier_.selected();
  if (supplier_.get_parent()) supplierBox_.remove(supplier_);
  for (Gtk::Widget* child : supplierBox_.get_children()) supplierBox_.remove(*child);
  // While the list has not come (or failed) the choice has no entries.
  writing_ = true;
  supplier_.clearOptions();
  bool anyActive = false;
  if (loaded)
    for (const Supplier& s : suppliers.requireValue().data) {
      // Suppliers no longer active are left out; a list holding nothing else therefore gets the
      // same note as an empty one.
      if (!s.isActive) continue;
      anyActive = true;
      supplier_.addOption(s.id, s.name);
    }
  if (!chosen.empty()) supplier_.setSelected(chosen);
  writing_ = false;
  supplierBox_.pack_start(supplier_, Gtk::PACK_SHRINK);
  if (loaded && !anyActive) {
    auto& note = *Gtk::make_managed<OfficeNote>(tr("offNoSupplierYet", language_));
    note.set_name("quote-no-supplier");
    supplierBox_.pack_start(note, Gtk::PACK_SHRINK);
  }
  supplierBox_.show_all();
}

// Numbers are passed on as typed text. Each line gets an entry, even with its price left blank, so
// that an entry's position still names its line when the problems come back.
QuoteFormValues QuoteDialog::values() const {
  QuoteFormValues values;
  const std::string chosen = supplier_.selected();
  if (!chosen.empty()) values.supplierId = chosen;
  values.amount = amount_.text().raw();
  for (std::size_t i = 0; i < lines_.size(); ++i)
    values.lines.push_back(QuoteLinePrice{lines_[i].id, lines_[i].quantity, prices_[i]->text().raw()});
  values.deliveryDays = days_.text().raw();
  if (validDay_) values.validUntil = officeDayStart(*validDay_);
  values.reference = reference_.text().raw();
  values.notes = notes_.get_buffer()->get_text().raw();
  return values;
}

// Price problems are matched to fields by position, and the loop stops at the shorter of the two
// lists. An empty text removes an earlier message. problemsShown_ records whether this check found
// anything, so a check without problems resets it.
bool QuoteDialog::showProblems() {
  const QuoteProblems problems = quoteProblems(values());
  const auto text = [this](const std::optional<std::string>& key) { return key ? tr(*key, language_) : std::string(); };
  supplierError_.say(text(problems.supplier));
  amount_.setError(text(problems.amount));
  days_.setError(text(problems.deliveryDays));
  for (std::size_t i = 0; i < prices_.size() && i < problems.prices.size(); ++i)
    prices_[i]->setError(text(problems.prices[i]));
  problemsShown_ = problems.any();
  return problemsShown_;
}

// Nothing is sent while a save runs or a problem stands. The values are gathered once more after
// the check and passed on with the request id and the dialog's keys_, which last from one try to
// the next.
void QuoteDialog::save() {
  if (busy()) return;
  if (showProblems()) return;
  const QuoteFormValues typed = values();
  SaveView view;
  view.context = &saveButton();
  view.open = lifetime_.token();
  view.setSaving = [this](bool on) { setBusy(on); };
  view.setError = [this](const std::optional<std::string>& error) { setError(error); };
  fw::spawn(saving(this, lifetime_.token(), saveQuote(std::move(view), *container_, requestId_, typed, keys_)),
            "office: the quote save");
}

// Looks at alive before self, as the dialog may have been destroyed during the save. A failed save
// leaves it open with its values, and a dialog already cancelled is not closed again.
fw::Task<void> QuoteDialog::saving(QuoteDialog* self, fw::LifetimeToken alive, fw::Task<bool> running) {
  const bool recorded = co_await std::move(running);
  if (alive && recorded && !self->closed()) self->close(std::any(true));
}

// Throws when the opening widget is not inside a window host. Otherwise the task waits until the
// dialog closes and tells whether a quote was recorded.
fw::Task<bool> openQuoteDialog(Gtk::Widget& context, fw::ProviderContainer& container, std::string requestId,
                               std::vector<app::supply::PurchaseRequestLine> lines) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("openQuoteDialog: the opening widget is not inside a window host");
  auto& dialog = *Gtk::make_managed<QuoteDialog>(container, context, std::move(requestId), std::move(lines));
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing when the answer is empty or not a
  // bool, so closing without a recorded quote yields false.
  const bool* recorded = std::any_cast<bool>(&answer);
  co_return recorded&&* recorded;
}

}  // namespace app::office
