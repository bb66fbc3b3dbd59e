/*
 * Asks for the facts of a paper in a modal dialog and hands them to the caller as the result of a
 * coroutine. askPaperFacts() opens the dialog and waits until it closes; confirm() closes it with
 * a PaperFacts inside a std::any, while cancel closes it with no value. What the kind of paper
 * asks for is settled once in the constructor, and the layout, the check in nextEnabled() and the
 * result all follow it. Changes to the number or the day go through refresh(), which keeps the
 * next button in step with that check.
 */
#include "features/profile/paper_facts_dialog.h"

#include <async/spawn.h>
#include <text/trimmed_text.h>
#include <ui/date_picker.h>
#include <ui/lucide.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/tr.h"
#include "components/day_time_dialogs.h"
#include "components/modal_closed.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "paper facts: ";

Glib::Date firstOfJanuary(int year) { return Glib::Date(1, Glib::Date::JANUARY, static_cast<Glib::Date::Year>(year)); }

// Makes a field that is blank or holds only spaces count as not filled in: " B12 " gives "B12", "
// " gives none.
std::optional<std::string> trimmedOrNone(const Glib::ustring& text) {
  std::string trimmed = fw::trimmedText(text.raw());
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace

PaperFactsDialog::PaperFactsDialog(const std::string& language, const std::string& kind, const Glib::Date& today)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      language_(language),
      asked_(paperFactsAsked(kind)),
      today_(today),
      title_(tr(paperLabelKey(kind), language)),
      number_("paper-number", tr("paperNumber", language)),
      category_("paper-category", tr("paperCategory", language)),
      expiryButton_(tr("paperExpiry", language), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::calendar),
      cancel_(tr("cancel", language), fw::ui::ActionButton::Kind::text),
      next_(tr("paperScanNow", language), fw::ui::ActionButton::Kind::filled) {
  set_name("paper-facts");
  title_.set_name("paper-facts-title");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  number_.set_name("paper-number");
  category_.set_name("paper-category");
  // A paper's number is typed and read from left to right, also when the language runs the other
  // way.
  number_.entry().set_direction(Gtk::TEXT_DIR_LTR);
  // The category has no such handler, because nextEnabled() does not look at it.
  number_.entry().signal_changed().connect(sigc::mem_fun(*this, &PaperFactsDialog::refresh));
  expiryButton_.set_name("paper-expiry");
  expiryButton_.signal_clicked().connect(sigc::mem_fun(*this, &PaperFactsDialog::pickExpiry));
  cancel_.set_name("paper-facts-cancel");
  next_.set_name("paper-facts-next");
  cancel_.signal_clicked().connect([this] { close(); });
  next_.signal_clicked().connect(sigc::mem_fun(*this, &PaperFactsDialog::confirm));
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(next_, Gtk::PACK_SHRINK);
  body().set_spacing(10);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  // Fields that the kind does not ask for still exist as members but are not packed, so they do
  // not appear.
  if (asked_.number) body().pack_start(number_, Gtk::PACK_SHRINK);
  if (asked_.category) body().pack_start(category_, Gtk::PACK_SHRINK);
  if (asked_.expiry) body().pack_start(expiryButton_, Gtk::PACK_SHRINK);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  refresh();
  focusPanel();
}

// A fact that is asked but not required does not hold the button back, and a kind that requires
// neither has it enabled from the start. A number made only of spaces counts as missing, in line
// with trimmedOrNone().
bool PaperFactsDialog::nextEnabled() const {
  if (asked_.numberRequired && fw::trimmedText(number_.text().raw()).empty()) return false;
  if (asked_.expiryRequired && !expiry_) return false;
  return true;
}

// The expiry button doubles as the display of the chosen day, in the same isoDay() form that
// confirm() puts into the result; until a day is chosen it shows its prompt.
void PaperFactsDialog::refresh() {
  expiryButton_.setLabel(expiry_ ? fw::ui::DatePicker::isoDay(*expiry_) : Glib::ustring(tr("paperExpiry", language_)));
  next_.set_sensitive(nextEnabled());
}

void PaperFactsDialog::setExpiry(const Glib::Date& day) {
  expiry_ = day;
  refresh();
}

// picking_ keeps a second click from opening another picker over the first. askExpiry() clears it
// when the picker has ended, whether with a day, without one or with a failure.
void PaperFactsDialog::pickExpiry() {
  if (picking_) return;
  picking_ = true;
  fw::spawn(askExpiry(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> PaperFactsDialog::askExpiry(PaperFactsDialog* self, fw::LifetimeToken alive) {
  // The bounds are counted from the year of today_: with today in 2030 the picker runs from 1
  // January 2025 to 1 January 2060. It starts at the day chosen before, if there is one, otherwise
  // at today.
  const int year = self->today_.get_year();
  const Glib::Date start = self->expiry_.value_or(self->today_);
  std::optional<Glib::Date> chosen;
  try {
    fw::Task<std::optional<Glib::Date>> asking =
        askDay(self, "paper-expiry-picker", self->language_, tr("paperExpiry", self->language_), start,
               firstOfJanuary(year - 5), firstOfJanuary(year + 30), DayDialog::Entry::typing);
    chosen = co_await std::move(asking);
  } catch (...) {
    // A failure leaves `chosen` empty, so it ends like a cancelled picker and the earlier day is
    // kept.
    logUnlessCancelled(kLogPrefix, "the date picker failed", std::current_exception());
  }
  // The dialog may have closed while the picker was open; `self` must not be touched then.
  if (!alive) co_return;
  self->picking_ = false;
  if (chosen) self->setExpiry(*chosen);
}

// Checks again instead of relying on the button being insensitive, so facts that lack a required
// value do not leave the dialog. Facts that were not asked stay none in the result.
void PaperFactsDialog::confirm() {
  if (!nextEnabled()) return;
  PaperFacts facts;
  if (asked_.number) facts.number = trimmedOrNone(number_.text());
  if (asked_.category) facts.category = trimmedOrNone(category_.text());
  if (asked_.expiry && expiry_) facts.expiry = fw::ui::DatePicker::isoDay(*expiry_).raw();
  close(std::any(std::move(facts)));
}

// The strings are taken by value so that they live in the coroutine's frame and do not depend on
// the caller's. `context` is used only before the wait.
fw::Task<std::optional<PaperFacts>> askPaperFacts(Gtk::Widget* context, std::string language, std::string kind) {
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) co_return std::nullopt;
  auto& dialog = *Gtk::make_managed<PaperFactsDialog>(language, kind, localCalendarToday());
  host->openModal(dialog);
  fw::Task<std::any> closing = modalClosed(dialog);
  std::any value = co_await std::move(closing);
  // The pointer form of any_cast gives null for an empty value, as after a cancel, where the
  // reference form would throw. It matches the exact type, so confirm() has to put in a plain
  // PaperFacts.
  if (auto* facts = std::any_cast<PaperFacts>(&value)) co_return std::move(*facts);
  co_return std::nullopt;
}

}  // namespace app
