/*
 * Draws one rental note in a modal sheet and runs the actions on it. A change of the language, the
 * right or the note runs build() again, which drops the children and hands the loaded note to
 * addNote(). The buttons spawn static coroutines that get the container, the widget and a lifetime
 * token as arguments, because they can outlast the widget. When act() succeeds it only invalidates
 * the note and the list of the range; it is the reload of the watched note that redraws the sheet.
 */
#include "features/rentals/rental_note_detail.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <http/http_exception.h>
#include <json/json_members.h>
#include <log/debug_log.h>
#include <text/trimmed_text.h>
#include <ui/action_button.h>
#include <ui/alert_dialog.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/release_child.h>
#include <ui/window_host.h>

#include <any>
#include <memory>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/ops_palette.h"
#include "components/show_ops_sheet.h"
#include "data/auth/session_failure.h"
#include "data/orgs/org_providers.h"
#include "data/printing/printing_provider.h"
#include "data/rentals/rental_money.h"
#include "features/rentals/rental_feedback.h"
#include "features/rentals/rental_note_pdf.h"
#include "features/rentals/rental_sheet_parts.h"

namespace app {

namespace {

constexpr int kReasonLimit = 300;

// `css` follows the colour inside the same rule, so a colour given there wins over the title
// colour, as the muted day line does. The label shows itself because some callers never call
// show_all(): `lines` gets a plain show(), which does not reach its children.
Gtk::Label& textLine(const std::string& name, const std::string& text, const std::string& css = "") {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_xalign(0.0f);
  label->set_line_wrap(true);
  applyFixedStyle(*label, "* { color: " + OpsPalette::title.css() + "; " + css + " }");
  label->show();
  return *label;
}

}  // namespace

// Glib::ustring counts characters where std::string would count bytes. Two Arabic letters take
// four bytes but count as 2 and are refused; " ab " is trimmed to 2 and refused, "abc" passes.
bool rentalCancelReasonOk(const std::string& reason) { return Glib::ustring(fw::trimmedText(reason)).size() > 2; }

// ref_ is the last member, so all that build() uses is constructed before it and destroyed after
// it. The container is kept by reference and must outlive the widget.
RentalNoteDetail::RentalNoteDetail(fw::ProviderContainer& container, std::string noteId, std::string rangeKey)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      noteId_(std::move(noteId)),
      rangeKey_(std::move(rangeKey)),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  applyFixedStyle(*this, "* { padding: 12px 16px 24px 16px; }");
  ref_.rebuild();
}

// Climbs from the parent to the nearest modal layer and closes that one only, so a sheet opened
// over another leaves the lower one open. Outside a modal layer it does nothing.
void RentalNoteDetail::closeEnclosing() {
  for (Gtk::Widget* at = get_parent(); at; at = at->get_parent()) {
    if (auto* layer = dynamic_cast<fw::ui::ModalLayer*>(at)) return layer->close();
  }
}

void RentalNoteDetail::build() {
  // All three watches come before the early return below, so a build that has no note yet still
  // depends on the language and the right.
  language_ = ref_.watch(localeProvider);
  const bool maySchedule = ref_.watch(hasOrgPermissionProvider("planning.schedule"));
  const auto loaded = ref_.watch(rentalNoteProvider(noteId_));
  // The old children must go before the new ones are packed, or each rebuild would add a second
  // copy under the first.
  fw::ui::releaseChildren(*this);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  auto* icon = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText);
  applyFixedStyle(*icon, "* { color: " + OpsPalette::title.css() + "; }");
  header->pack_start(*icon, Gtk::PACK_SHRINK);
  Gtk::Label& title = textLine("bon-detail-title", tr("bonTitle", language_), "font-size: 18px; font-weight: 800;");
  title.set_hexpand(true);
  header->pack_start(title, Gtk::PACK_EXPAND_WIDGET);
  auto* close = Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::x, tr("opsSheetClose", language_));
  close->set_name("bon-detail-close");
  close->signal_clicked().connect([this] { closeEnclosing(); });
  header->pack_end(*close, Gtk::PACK_SHRINK);
  header->show_all();
  pack_start(*header, Gtk::PACK_SHRINK);

  // A value is drawn without a look at hasError(); the failure line and the spinner are only for a
  // note that has no value to show.
  const std::optional<RentalNoteWithPlant> value = loaded.valueOrNull();
  if (!value) {
    if (loaded.hasError()) pack_start(textLine("bon-load-failed", tr("clientLoadFailed", language_)), Gtk::PACK_SHRINK);
    auto* spinner = Gtk::make_managed<Gtk::Spinner>();
    spinner->set_name("bon-loading");
    spinner->start();
    spinner->show();
    pack_start(*spinner, Gtk::PACK_SHRINK);
    return;
  }
  addNote(value->note, value->plant, maySchedule);
}

// `note` and `plant` refer to a local of build() and are gone once it returns. The button handlers
// run later, so they capture copies or just the id.
void RentalNoteDetail::addNote(const RentalNote& note, const RentalPlant& plant, bool maySchedule) {
  pack_start(textLine("bon-number", note.number, "font-weight: 700; font-size: 16px;"), Gtk::PACK_SHRINK);
  std::string day = note.day() + " · " + note.customerName.value_or("");
  if (note.siteName) day += " · " + *note.siteName;
  pack_start(textLine("bon-day", day, "color: " + OpsPalette::muted.css() + ";"), Gtk::PACK_SHRINK);
  if (note.vehicleName) pack_start(textLine("bon-engin", *note.vehicleName, "font-weight: 700;"), Gtk::PACK_SHRINK);

  auto* lines = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  lines->set_name("bon-lines");
  applyFixedStyle(*lines,
                  "* { border: 1px solid " + OpsPalette::muted.css() + "; border-radius: 8px; padding: 10px; }");
  // A missing number leaves its label with a blank after it and not a zero, so an amount that was
  // never set is not read as 0.
  const auto decimalOrBlank = [this](std::optional<double> value) {
    return value ? formatDecimal(*value, 2, language_) : std::string();
  };
  const auto amountOrBlank = [this](std::optional<double> value) {
    return value ? formatAmount(*value, language_) : std::string();
  };
  // Sets a second style on the line that clears border and padding, so that the frame is drawn
  // once around the box and not around each line.
  const auto add = [lines](const std::string& name, const std::string& text, const std::string& css = "") {
    Gtk::Label& line = textLine(name, text, css);
    applyFixedStyle(line, "* { border: none; padding: 0; }");
    lines->pack_start(line, Gtk::PACK_SHRINK);
  };
  // Any basis other than "volume" is labelled as days. The same test picks the heading in the PDF,
  // so the two must change together.
  add("bon-line-quantity", tr(note.basis == "volume" ? "bonVolume" : "bonDays", language_) + " " +
                               decimalOrBlank(rentalShownQuantity(note)) + " × " + amountOrBlank(note.unitPrice));
  add("bon-line-hours", tr("bonHours", language_) + ": " + decimalOrBlank(note.hours));
  add("bon-line-ht", tr("bonAmountHt", language_) + ": " + amountOrBlank(note.amountHt));
  add("bon-line-tva",
      tr("bonTvaRow", language_) + " " + decimalOrBlank(note.tvaRate) + " % · " + amountOrBlank(note.tvaAmount));
  add("bon-line-ttc", tr("bonAmountTtc", language_) + ": " + amountOrBlank(note.amountTtc), "font-weight: 700;");
  if (note.notes) add("bon-line-notes", tr("bonNotes", language_) + ": " + *note.notes);
  if (note.status == "cancelled")
    add("bon-line-reason", tr("bonCancelReason", language_) + ": " + note.cancelReason.value_or(""), "color: #D32F2F;");
  lines->show();
  pack_start(*lines, Gtk::PACK_SHRINK);

  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  actions->set_halign(Gtk::ALIGN_END);
  // Captures by reference, which holds only because it is called while addNote() runs; what must
  // last, the handler, is moved into the signal. `label` is a text key and is translated here, and
  // `key` gets the note's id appended to form the widget name.
  const auto button = [&](const std::string& key, const std::string& label, fw::ui::ActionButton::Kind kind,
                          std::optional<char32_t> glyph, std::function<void()> run) {
    auto* b = Gtk::make_managed<fw::ui::ActionButton>(tr(label, language_), kind, glyph);
    b->set_name(key + note.id);
    b->signal_clicked().connect(std::move(run));
    actions->pack_start(*b, Gtk::PACK_SHRINK);
  };
  // The copies fix what is printed: the note as it stood when this button was built. A reload
  // builds new buttons with new copies.
  button("bon-print-", "bonPrint", fw::ui::ActionButton::Kind::filled, fw::ui::lucide::printer,
         [this, note, plant] { fw::spawn(output(&container_, this, lifetime_.token(), note, plant, false), "bon"); });
  button("bon-share-", "bonShare", fw::ui::ActionButton::Kind::outlined, std::nullopt,
         [this, note, plant] { fw::spawn(output(&container_, this, lifetime_.token(), note, plant, true), "bon"); });
  // A note without an id cannot be addressed: it is only read and printed.
  const bool mayAct = maySchedule && !note.id.empty();
  if (mayAct && note.isDraft())
    button("bon-issue-", "bonIssue", fw::ui::ActionButton::Kind::filled, std::nullopt, [this, id = note.id] {
      fw::spawn(act(&container_, this, lifetime_.token(), id, rangeKey_, std::nullopt), "bon");
    });
  // A draft passes this test too, so it offers issue and cancel side by side; an issued note
  // offers cancel alone.
  if (mayAct && note.status != "cancelled")
    button("bon-cancel-", "bonCancel", fw::ui::ActionButton::Kind::text, std::nullopt,
           [this, id = note.id] { fw::spawn(askCancel(&container_, this, lifetime_.token(), id, rangeKey_), "bon"); });
  actions->show_all();
  pack_start(*actions, Gtk::PACK_SHRINK);
}

// Issues the note when `cancelReason` is empty and cancels it otherwise, so both share one failure
// path. The strings are taken by value because the coroutine's frame must own them across the wait
// for the server. The container is used again after that wait and must outlive the task.
fw::Task<void> RentalNoteDetail::act(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                                     std::string noteId, std::string rangeKey,
                                     std::optional<std::string> cancelReason) {
  std::exception_ptr failure;
  try {
    const auto api = container->read(rentalNoteApiProvider);
    if (cancelReason) {
      auto sending = api->cancel(noteId, *cancelReason);
      co_await sending;
    } else {
      auto sending = api->issue(noteId);
      co_await sending;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    fw::logFailure("rental note: ", cancelReason ? "cancel" : "issue", failure);
    // Read from the container and not from language_, since the widget may be gone by the time the
    // server answers.
    const std::string language = container->read(localeProvider);
    showRentalSnack(context, alive, rentalRefusalMessage(failure).value_or(tr("bonSaveFailed", language)));
    co_return;
  }
  // Reached only after a success, and with no test of `alive`: the caller's list must reload even
  // when the sheet was closed during the request. A failure leaves both providers as they were.
  container->invalidate(rentalNoteProvider(noteId));
  container->invalidate(rentalNotesProvider(rangeKey));
}

fw::Task<void> RentalNoteDetail::askCancel(fw::ProviderContainer* container, Gtk::Widget* context,
                                           fw::LifetimeToken alive, std::string noteId, std::string rangeKey) {
  // `context` is dereferenced below to open the dialog, so the token has to hold first.
  if (!alive) co_return;
  const std::string language = container->read(localeProvider);
  auto asking = askRentalReason(
      *context, {"bon-cancel-dialog", "bon-cancel-reason", "bon-cancel-confirm", tr("bonCancelTitle", language),
                 tr("bonCancelReason", language), tr("prodCancel", language), tr("bonCancel", language), kReasonLimit});
  const std::optional<std::string> typed = co_await asking;
  // The token is tested again because the sheet can go away while the dialog waits. No answer, or
  // a reason of two characters or fewer, ends here without a request and without a message.
  if (!typed || !rentalCancelReasonOk(*typed) || !alive) co_return;
  // The trimmed text is sent, the same form the length rule was applied to: "  broken  " goes out
  // as "broken".
  auto acting = act(container, context, alive, std::move(noteId), std::move(rangeKey), fw::trimmedText(*typed));
  co_await acting;
}

// Prints the note or, with `share`, hands it on as a file. Everything is held by value, so a
// reload or a closed sheet during the wait does not change the document.
fw::Task<void> RentalNoteDetail::output(fw::ProviderContainer* container, Gtk::Widget* context, fw::LifetimeToken alive,
                                        RentalNote note, RentalPlant plant, bool share) {
  const std::string language = container->read(localeProvider);
  std::exception_ptr failure;
  try {
    const auto printing = container->read(printingClientProvider);
    const RentalNotePrintLabels labels = RentalNotePrintLabels::of(language);
    const std::string fonts = container->read(rentalNoteFontDirProvider);
    if (share) {
      auto sharing = shareRentalNote(labels, note, plant, language == "ar", printing, fonts);
      // A path comes back only when the file was saved but could not be opened. That counts as a
      // success with a notice, so it does not go through the failure branch below.
      if (const std::optional<std::string> savedAt = co_await sharing)
        showRentalSnack(context, alive, rentalNoteSavedText(language, *savedAt));
    } else {
      auto printingNote = printRentalNote(labels, note, plant, language == "ar", printing, fonts);
      co_await printingNote;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  fw::logFailure("rental note: ", share ? "share" : "print", failure);
  // Unlike act(), the message comes from failureText(), as a failure here can come from printing
  // or from building the PDF and not just from the server.
  showRentalSnack(context, alive, failureText(language, failure, "bonPrintFailed"));
}

// The detail is a managed widget, so the sheet that takes it in owns it and nothing is deleted
// here. The value the sheet closes with is dropped; callers only learn that it has closed.
fw::Task<void> showRentalNoteDetail(Gtk::Widget& context, fw::ProviderContainer& container, std::string noteId,
                                    std::string rangeKey) {
  auto* detail = Gtk::make_managed<RentalNoteDetail>(container, std::move(noteId), std::move(rangeKey));
  detail->show();
  fw::Task<std::any> closing = showOpsSheet(context, *detail);
  co_await std::move(closing);
}

}  // namespace app
