/*
 * Runs the form that writes one rental note. The widgets' handlers store input in form_, and
 * refresh() paints the amounts, errors and enabled parts back from it. build() runs through ref_
 * when a watched provider changes, sets the translated texts, refills the sites and ends in
 * refresh(). filling_ marks changes made by the code so that the lists' and fields' handlers
 * ignore them, and busy_ marks a save under way. Picking a day and saving are coroutines that
 * outlast the click, so they test a lifetime token before touching the sheet again.
 */
#include "features/rentals/rental_note_sheet.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <ui/entry_filters.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <ui/wheel_passes_by.h>
#include <any>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/day_time_dialogs.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/ops_palette.h"
#include "components/sheet_parts.h"
#include "components/show_ops_sheet.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_format.h"
#include "data/rentals/rental_money.h"
#include "data/sites/site_providers.h"
#include "features/rentals/rental_feedback.h"
#include "features/rentals/rental_sheet_parts.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "rental note sheet: ";
// Counted in characters, not bytes, since the check uses Glib::ustring::size(): 500 accented
// letters still fit.
constexpr int kNotesLimit = 500;

// An absent value becomes an em dash, while 0 is an amount like any other and is formatted.
std::string money(std::optional<double> value, std::string_view language) {
  return value ? formatAmount(*value, language) : "\u2014";
}

void styleHelp(Gtk::Label& label, const std::string& name) {
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, "* { color: " + OpsPalette::muted.css() + "; font-size: 12px; }");
}

}  // namespace

// Members initialise in the order the header declares them, and this list leans on it: form_ reads
// rangeKey_ after the argument was moved there, close_ and save_ take texts in language_, and ref_
// comes last so that build() finds the widgets constructed. `container` is kept by reference and
// must outlive the sheet.
RentalNoteSheet::RentalNoteSheet(fw::ProviderContainer& container, std::string rangeKey,
                                 std::optional<PumpBooking> booking, std::optional<ApiVehicle> pump,
                                 std::vector<ApiVehicle> pumps)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      rangeKey_(std::move(rangeKey)),
      form_(RentalNoteForm::start(std::move(booking), std::move(pump), std::move(pumps), rangeKey_, rentalToday())),
      language_(container.read(localeProvider)),
      close_(fw::ui::lucide::x, tr("opsSheetClose", language_)),
      customer_(container,
                [this](const CustomerChoice& choice) {
                  // Another customer has other sites, and the list is refilled by build(), so
                  // refresh() alone would leave the previous customer's sites on show.
                  form_.pickCustomer(choice.id, choice.name);
                  ref_.rebuild();
                }),
      days_("bon-days", ""),
      volume_("bon-volume", ""),
      hours_("bon-hours", ""),
      price_("bon-price", ""),
      tva_("bon-tva", ""),
      save_(tr("bonCreate", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::check),
      ref_(container, [this] { build(); }) {
  set_name("bon-sheet");
  set_border_width(16);

  auto* icon = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText);
  header_.pack_start(*icon, Gtk::PACK_SHRINK);
  title_.set_name("bon-sheet-title");
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "* { font-size: 18px; font-weight: 800; }");
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  close_.set_name("bon-close");
  close_.signal_clicked().connect([this] {
    if (auto* layer = enclosingModal(*this)) layer->close(std::any(false));
  });
  header_.pack_end(close_, Gtk::PACK_SHRINK);
  pack_start(header_, Gtk::PACK_SHRINK);

  bookingLine_.set_name("bon-booking-line");
  styleHelp(bookingLine_, "bon-booking-line");
  hint_.set_name("bon-hint");
  styleHelp(hint_, "bon-hint");
  pumpLabel_.set_name("bon-pump-label");
  pumpLabel_.set_xalign(0.0f);
  pumpChoice_.set_name("bon-pump");
  fw::ui::letWheelPassBy(pumpChoice_);
  pumpChoice_.signal_changed().connect([this] {
    // Refilling the list also emits changed; taken as a pick, it would clear the pump in form_.
    if (filling_) return;
    form_.pickPump(rentalChoiceId(pumpChoice_));
    showPrice();
  });
  customerSlot_.set_name("bon-customer");
  customerSlot_.pack_start(customer_, Gtk::PACK_SHRINK);
  rentalRowButton(date_, "bon-date", fw::ui::lucide::calendar, dateTitle_, dateText_);
  date_.signal_clicked().connect([this] { pickDay(); });
  siteSlot_.set_name("bon-site-slot");
  siteLabel_.set_xalign(0.0f);
  siteChoice_.set_name("bon-site");
  fw::ui::letWheelPassBy(siteChoice_);
  siteChoice_.signal_changed().connect([this] {
    if (filling_) return;
    form_.siteId = rentalChoiceId(siteChoice_);
  });
  siteSlot_.pack_start(siteLabel_, Gtk::PACK_SHRINK);
  siteSlot_.pack_start(siteChoice_, Gtk::PACK_SHRINK);

  basis_.addOption("bon-basis-day", tr("bonBasisDay", language_));
  basis_.addOption("bon-basis-volume", tr("bonBasisVolume", language_));
  // Selected before the handler is connected, so opening the sheet does not count as a pick. Index
  // 0 is the day, 1 the volume.
  basis_.select(form_.basis == "volume" ? 1 : 0);
  basis_.signalSelected().connect([this](int index) {
    if (filling_) return;
    form_.pickBasis(index == 1 ? "volume" : "day");
    showPrice();
  });

  // Ties a field to one string member of form_. The starting text is set before connecting, so it
  // does not come back as an edit. Text is stored as typed, number or not, and refresh() then
  // brings the totals up to date. `field` is captured by reference, so it has to live as long as
  // the sheet.
  const auto numeric = [this](fw::ui::TextField& field, const std::string& text, std::string RentalNoteForm::*member) {
    field.setText(text);
    field.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
    field.signalChanged().connect([this, &field, member] {
      if (filling_) return;
      form_.*member = field.text().raw();
      refresh();
    });
  };
  numeric(days_, form_.days, &RentalNoteForm::days);
  // Has to follow numeric(), which sets the broader number purpose. The purpose is only a hint to
  // input methods; the filter acts on the text.
  days_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  days_.entry().setFilter(fw::ui::digitsFilter);
  numeric(volume_, form_.volume, &RentalNoteForm::volume);
  numeric(hours_, form_.hours, &RentalNoteForm::hours);
  numeric(price_, form_.price, &RentalNoteForm::price);
  numeric(tva_, form_.tva, &RentalNoteForm::tva);
  styleHelp(daysHelp_, "bon-days-help");
  styleHelp(volumeHelp_, "bon-volume-help");
  styleHelp(hoursHelp_, "bon-hours-help");
  styleHelp(priceHelp_, "bon-price-help");
  styleHelp(tvaHelp_, "bon-tva-help");

  notesLabel_.set_xalign(0.0f);
  notes_.set_name("bon-notes");
  notes_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  notes_.set_size_request(-1, 48);
  notes_.get_buffer()->signal_changed().connect([this] {
    Glib::ustring text = notes_.get_buffer()->get_text();
    // A longer paste is cut to its start: 620 characters become 500. set_text() emits changed
    // again, and that nested call stores the 500; returning here keeps the long text from
    // overwriting them.
    if (text.size() > static_cast<Glib::ustring::size_type>(kNotesLimit)) {
      notes_.get_buffer()->set_text(text.substr(0, kNotesLimit));
      return;
    }
    form_.notes = text.raw();
  });
  issue_.set_name("bon-issue");
  issue_.set_active(form_.issueNow);
  issue_.signal_toggled().connect([this] { form_.issueNow = issue_.get_active(); });
  error_.set_name("bon-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  applyFixedStyle(error_, "* { color: #EF5350; }");

  totals_.set_name("bon-totals");
  applyFixedStyle(totals_,
                  "* { border: 1px solid " + OpsPalette::muted.css() + "; border-radius: 8px; padding: 10px; }");
  const auto totalRow = [this](Gtk::Label& label, Gtk::Label& value, const std::string& name, bool bold) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    applyFixedStyle(*row, "* { border: none; padding: 0; }");
    label.set_xalign(0.0f);
    value.set_name(name);
    if (bold) applyFixedStyle(value, "* { font-weight: 800; }");
    row->pack_start(label, Gtk::PACK_EXPAND_WIDGET);
    row->pack_end(value, Gtk::PACK_SHRINK);
    totals_.pack_start(*row, Gtk::PACK_SHRINK);
  };
  totalRow(htLabel_, ht_, "bon-total-ht", false);
  totalRow(tvaTotalLabel_, tvaTotal_, "bon-total-tva", false);
  totalRow(ttcLabel_, ttc_, "bon-total-ttc", true);
  save_.set_name("bon-save");
  save_.signal_clicked().connect([this] { save(); });

  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{
           &bookingLine_, &hint_,     &pumpLabel_,  &pumpChoice_, &customerSlot_, &date_,      &siteSlot_, &basis_,
           &days_,        &daysHelp_, &volume_,     &volumeHelp_, &hours_,        &hoursHelp_, &price_,    &priceHelp_,
           &tva_,         &tvaHelp_,  &notesLabel_, &notes_,      &issue_,        &error_,     &totals_,   &save_})
    pack_start(*part, Gtk::PACK_SHRINK);
  show_all_children();
  // These parts show only in some states, so a later show_all() on a surrounding widget must not
  // reveal them. The flag is set after show_all_children(), which would otherwise skip them and
  // leave their inner widgets hidden.
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&bookingLine_, &hint_, &pumpLabel_, &pumpChoice_, &customerSlot_, &date_,
                                           &siteSlot_, &days_, &daysHelp_, &volume_, &volumeHelp_, &error_})
    part->set_no_show_all(true);
  const bool standalone = form_.standalone();
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&hint_, &pumpLabel_, &pumpChoice_, &customerSlot_, &date_})
    part->set_visible(standalone);
  bookingLine_.set_visible(!standalone);
  fillPumps();
  ref_.rebuild();
}

void RentalNoteSheet::build() {
  language_ = ref_.watch(localeProvider);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  title_.set_text(tr(form_.standalone() ? "bonNoBooking" : "bonTitle", language_));
  if (const auto& booking = form_.booking) {
    std::string line = booking->bookingNumber + " · " + booking->customerName;
    // Missing parts are left out with their separator: number B7, customer C and pump P2 with no
    // site give "B7 · C · P2".
    if (booking->siteName) line += " · " + *booking->siteName;
    if (booking->vehicleName) line += " · " + *booking->vehicleName;
    bookingLine_.set_text(line);
  }
  hint_.set_text(tr("bonNoBookingHint", language_));
  pumpLabel_.set_text(tr("bonPickPump", language_));
  customer_.setCustomer(form_.customerId, form_.customerName, language_);
  dateTitle_.set_text(tr("planDate", language_));
  siteLabel_.set_text(tr("planSite", language_));
  days_.setLabel(tr("bonDays", language_));
  daysHelp_.set_text(tr("bonDaysHint", language_));
  volume_.setLabel(tr("bonVolume", language_));
  volumeHelp_.set_text(tr("bonVolumeHint", language_));
  hours_.setLabel(tr("bonHours", language_));
  hoursHelp_.set_text(tr("bonHoursHint", language_));
  price_.setLabel(tr("bonUnitPrice", language_));
  tva_.setLabel(tr("bonTva", language_));
  tvaHelp_.set_text(tr("bonTvaHint", language_));
  notesLabel_.set_text(tr("bonNotes", language_));
  issue_.set_label(tr("bonIssueNow", language_));
  htLabel_.set_text(tr("bonAmountHt", language_));
  tvaTotalLabel_.set_text(tr("bonTvaRow", language_));
  ttcLabel_.set_text(tr("bonAmountTtc", language_));

  // The site field: only for a note with no booking whose customer has sites.
  std::vector<ConstructionSite> sites;
  // Sites are watched only when needed. Until hasValue() is true the list stays empty and
  // fillSites() hides the slot; the watch brings build() back when they arrive.
  if (form_.standalone() && !form_.customerId.empty()) {
    const auto loaded = ref_.watch(constructionSitesProvider(orgId));
    if (loaded.hasValue()) sites = customerSitesByName(loaded.requireValue(), form_.customerId);
  }
  fillSites(sites);
  refresh();
}

// The first row has an empty id, which rentalChoiceId() reads as no choice. A pump named Pump 3
// with plate AB-12 shows as "Pump 3 · AB-12", without a plate as "Pump 3".
void RentalNoteSheet::fillPumps() {
  // Must be raised before remove_all(): dropping the active row emits changed with no id, and the
  // handler would clear form_.enginId before set_active_id() reads it.
  filling_ = true;
  pumpChoice_.remove_all();
  pumpChoice_.append("", tr("bonPickPump", language_));
  for (const ApiVehicle& vehicle : form_.pumpChoices())
    pumpChoice_.append(vehicle.id, vehicle.plate.empty() ? vehicle.name : vehicle.name + " · " + vehicle.plate);
  pumpChoice_.set_active_id(form_.enginId.value_or(""));
  filling_ = false;
}

// Keeps the order given, selects the site held in form_ if it is listed, and hides the whole slot
// when there are none. filling_ protects form_.siteId as it does the pump in fillPumps().
void RentalNoteSheet::fillSites(const std::vector<ConstructionSite>& sites) {
  const std::vector<ConstructionSite>& sorted = sites;
  filling_ = true;
  siteChoice_.remove_all();
  siteChoice_.append("", tr("planSiteNone", language_));
  for (const ConstructionSite& site : sorted) siteChoice_.append(site.id, site.name);
  siteChoice_.set_active_id(form_.siteId.value_or(""));
  filling_ = false;
  siteSlot_.set_visible(!sorted.empty());
  if (!sorted.empty()) siteSlot_.show_all_children();
}

// Puts the price form_ holds after a new pump or basis into the field. filling_ keeps the field's
// handler from taking it as typed, so refresh() is called here, once the flag is down.
void RentalNoteSheet::showPrice() {
  filling_ = true;
  price_.setText(form_.price);
  filling_ = false;
  refresh();
}

// Leaves the text in the input fields alone, so it can run at each key without disturbing the
// typing. It expects language_ to be current.
void RentalNoteSheet::refresh() {
  const bool volume = form_.basis == "volume";
  days_.set_visible(!volume);
  daysHelp_.set_visible(!volume);
  volume_.set_visible(volume);
  volumeHelp_.set_visible(volume);
  if (volume)
    volume_.show_all_children();
  else
    days_.show_all_children();
  // Three cases: the basis has a tariff, which is shown; a note without a booking has no pump yet;
  // or no tariff is known for this basis.
  if (const std::optional<double> tariff = form_.tariffOf(form_.basis))
    priceHelp_.set_text(tr("bonPriceTariff", language_) + " " + formatAmount(*tariff, language_));
  else
    priceHelp_.set_text(tr(form_.standalone() && !form_.enginId ? "bonPriceNeedsPump" : "bonPriceNoTariff", language_));
  dateText_.set_text(form_.dayText());
  error_.set_text(form_.errorKey ? tr(*form_.errorKey, language_) : "");
  error_.set_visible(form_.errorKey.has_value());
  // Without amounts the three rows show a dash and save_ below stays disabled.
  const std::optional<RentalAmounts> amounts = form_.amounts();
  ht_.set_text(money(amounts ? std::optional<double>(amounts->amountHt) : std::nullopt, language_));
  tvaTotal_.set_text(money(amounts ? std::optional<double>(amounts->tvaAmount) : std::nullopt, language_));
  ttc_.set_text(money(amounts ? std::optional<double>(amounts->amountTtc) : std::nullopt, language_));
  const bool idle = !busy_;
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&close_, &pumpChoice_, &date_, &siteChoice_, &basis_, &days_, &volume_,
                                           &hours_, &price_, &tva_, &notes_, &issue_})
    part->set_sensitive(idle);
  save_.set_sensitive(idle && amounts && form_.refsOk());
}

void RentalNoteSheet::pickDay() {
  if (!busy_) fw::spawn(runPickDay(this, lifetime_.token()), kLogPrefix);
}

// Static, with the sheet as a plain pointer, because the sheet may be destroyed while the dialog
// is open: after the co_await, `alive` is tested before `self` is used. Closing without a day
// leaves form_.day as it was.
fw::Task<void> RentalNoteSheet::runPickDay(RentalNoteSheet* self, fw::LifetimeToken alive) {
  const Glib::Date today = rentalToday();
  // From the first of this month a year ago to 31 days ahead: on 15 March, 1 March of last year to
  // 15 April. Day 1 exists in every month, so 29 February needs no special case.
  const Glib::Date first(1, today.get_month(), today.get_year() - 1);
  Glib::Date last = today;
  last.add_days(31);
  auto asking = askRentalDay(*self, self->language_, tr("planDate", self->language_), self->form_.day, first, last);
  const std::optional<Glib::Date> day = co_await asking;
  if (!alive || !day) co_return;
  self->form_.day = *day;
  self->refresh();
}

void RentalNoteSheet::save() {
  if (busy_) return;
  std::optional<RentalNoteDraft> draft = form_.draft();
  // Without a draft nothing is sent; refresh() shows the error form_ then holds, if any.
  if (!draft) return refresh();
  // Raised before the coroutine starts, so a second click returns at the top and refresh()
  // disables the inputs meanwhile.
  busy_ = true;
  refresh();
  fw::spawn(runSave(this, lifetime_.token(), std::move(*draft)), kLogPrefix);
}

// Sends the draft, then closes the sheet with true or gives it back for another try. What is
// needed after the co_await is copied first, since the sheet can be gone when the answer comes;
// the container has to outlive the request.
fw::Task<void> RentalNoteSheet::runSave(RentalNoteSheet* self, fw::LifetimeToken alive, RentalNoteDraft draft) {
  fw::ProviderContainer* container = &self->container_;
  const std::string rangeKey = self->rangeKey_;
  const std::string language = self->language_;
  const std::string dayText = self->form_.dayText();
  const std::optional<std::string> bookingId =
      self->form_.booking ? std::optional<std::string>(self->form_.booking->id) : std::nullopt;
  std::exception_ptr failure;
  RentalNote written;
  try {
    const auto api = container->read(rentalNoteApiProvider);
    if (bookingId) {
      auto sending = api->create(*bookingId, std::move(draft));
      written = co_await sending;
    } else {
      auto sending = api->createStandalone(std::move(draft));
      written = co_await sending;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) {
    // Done before the `alive` test: the note is written even if the sheet is gone, and the cached
    // lists would otherwise go on without it.
    container->invalidate(rentalNotesProvider(rangeKey));
    // A note without a booking has its own day, which may lie outside rangeKey, so that day's list
    // is dropped too: for a day D the key is D..D.
    if (!bookingId) container->invalidate(rentalNotesProvider(dayText + ".." + dayText));
    container->invalidate(rentalNoteProvider(written.id));
    if (!alive) co_return;
    if (auto* layer = enclosingModal(*self)) layer->close(std::any(true));
    co_return;
  }
  // Logged ahead of the `alive` test, so the failure is not lost with the sheet.
  fw::logFailure(kLogPrefix, "save", failure);
  if (!alive) co_return;
  self->busy_ = false;
  // A failure isHttpFailure() accepts is told in a snack, with the refusal's message or else the
  // general one; any other becomes the error line in the sheet.
  if (isHttpFailure(failure)) {
    self->refresh();
    showRentalSnack(self, alive, rentalRefusalMessage(failure).value_or(tr("bonSaveFailed", language)));
  } else {
    self->form_.errorKey = "bonSaveFailed";
    self->refresh();
  }
}

fw::Task<bool> showRentalNoteSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string rangeKey,
                                   std::optional<PumpBooking> booking, std::optional<ApiVehicle> pump,
                                   std::vector<ApiVehicle> pumps) {
  auto* sheet = Gtk::make_managed<RentalNoteSheet>(container, std::move(rangeKey), std::move(booking), std::move(pump),
                                                   std::move(pumps));
  fw::Task<std::any> showing = showOpsSheet(context, scrollingSheet(*sheet));
  const std::any closed = co_await std::move(showing);
  // The pointer form of any_cast gives null instead of throwing when the modal closed with no
  // value or another type, and that counts as false.
  const auto* written = std::any_cast<bool>(&closed);
  co_return written&&* written;
}

}  // namespace app
