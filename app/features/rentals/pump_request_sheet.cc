/*
 * Builds a form once, keeps its answers in plain members and sends them as one PumpRequest. The
 * constructor lays out the widgets and binds their signals; build() runs again for a new customer
 * or a changed provider, refills the texts and the sites, and ends in refresh(), which shows the
 * current members. The pickers and the send are coroutines that test a LifetimeToken after
 * waiting, before they touch the sheet again. A finished send closes the modal with true, which
 * showPumpRequestSheet() returns.
 */
#include "features/rentals/pump_request_sheet.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/time_picker.h>
#include <ui/window_host.h>

#include <ui/wheel_passes_by.h>
#include <any>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/day_time_dialogs.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/ops_palette.h"
#include "components/show_ops_sheet.h"
#include "data/orgs/org_providers.h"
#include "data/production/production_format.h"
#include "data/rentals/pump_bookings.h"
#include "data/sites/site_providers.h"
#include "components/sheet_parts.h"
#include "features/rentals/rental_feedback.h"
#include "features/rentals/rental_note_form.h"
#include "features/rentals/rental_sheet_parts.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "pump request: ";
constexpr double kFewestHours = 1;
constexpr double kMostHours = 14;
constexpr int kDaysAhead = 365;
// The order here is the order of the options. Option 0 is any length, so option i stands for
// kBooms[i - 1]: option 3 gives 52.
constexpr std::int64_t kBooms[] = {36, 42, 52};

}  // namespace

// A day for which rentalDayOf() gives nothing becomes today. ref_ is initialised last because its
// callback runs build(), which uses the other members.
PumpRequestSheet::PumpRequestSheet(fw::ProviderContainer& container, const std::string& day)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      container_(container),
      language_(container.read(localeProvider)),
      day_(rentalDayOf(day).value_or(rentalToday())),
      customer_(container,
                [this](const CustomerChoice& choice) {
                  // A site belongs to one customer, so another customer drops it; choosing the
                  // same one again keeps it.
                  if (choice.id != customerId_) siteId_.reset();
                  customerId_ = choice.id;
                  customerName_ = choice.name;
                  ref_.rebuild();
                }),
      volume_("pump-volume", ""),
      notes_("pump-notes", ""),
      send_(tr("pumpSend", language_), fw::ui::ActionButton::Kind::filled, fw::ui::lucide::send),
      ref_(container, [this] { build(); }) {
  set_name("pump-request-sheet");
  set_border_width(16);

  auto* header = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  header->pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::truck), Gtk::PACK_SHRINK);
  title_.set_xalign(0.0f);
  applyFixedStyle(title_, "* { font-size: 18px; font-weight: 800; }");
  header->pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  hint_.set_xalign(0.0f);
  hint_.set_line_wrap(true);
  applyFixedStyle(hint_, "* { color: " + OpsPalette::muted.css() + "; }");
  customerSlot_.set_name("pump-customer");
  customerSlot_.pack_start(customer_, Gtk::PACK_SHRINK);
  siteLabel_.set_xalign(0.0f);
  siteChoice_.set_name("pump-site");
  fw::ui::letWheelPassBy(siteChoice_);
  siteChoice_.signal_changed().connect([this] {
    if (filling_) return;
    siteId_ = rentalChoiceId(siteChoice_);
  });
  siteSlot_.pack_start(siteLabel_, Gtk::PACK_SHRINK);
  siteSlot_.pack_start(siteChoice_, Gtk::PACK_SHRINK);
  rentalRowButton(date_, "pump-date", fw::ui::lucide::calendar, dateTitle_, dateText_).signal_clicked().connect([this] {
    fw::spawn(runPickDay(this, lifetime_.token()), kLogPrefix);
  });
  rentalRowButton(time_, "pump-time", fw::ui::lucide::clock, timeTitle_, timeText_).signal_clicked().connect([this] {
    fw::spawn(runPickTime(this, lifetime_.token()), kLogPrefix);
  });
  hoursLabel_.set_xalign(0.0f);
  minus_.set_name("pump-hours-minus");
  plus_.set_name("pump-hours-plus");
  hoursText_.set_name("pump-hours");
  minus_.signal_clicked().connect([this] {
    if (hours_ > kFewestHours) hours_ -= 1;
    refresh();
  });
  plus_.signal_clicked().connect([this] {
    if (hours_ < kMostHours) hours_ += 1;
    refresh();
  });
  stepper_.pack_start(minus_, Gtk::PACK_SHRINK);
  stepper_.pack_start(hoursText_, Gtk::PACK_SHRINK);
  stepper_.pack_start(plus_, Gtk::PACK_SHRINK);
  boomLabel_.set_xalign(0.0f);
  boomChoice_.addOption("pump-boom-any", tr("pumpBoomAny", language_));
  for (const std::int64_t length : kBooms)
    boomChoice_.addOption("pump-boom-" + std::to_string(length), isolateLeftToRight(std::to_string(length) + " m"));
  boomChoice_.select(0);
  boomChoice_.signalSelected().connect(
      [this](int index) { boom_ = index == 0 ? std::nullopt : std::optional<std::int64_t>(kBooms[index - 1]); });
  volume_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  auto* suffix = Gtk::make_managed<Gtk::Label>("m³");
  suffix->set_halign(Gtk::ALIGN_END);
  volume_.pack_start(*suffix, Gtk::PACK_SHRINK);
  messageLabel_.set_name("pump-message");
  messageLabel_.set_xalign(0.0f);
  messageLabel_.set_line_wrap(true);
  applyFixedStyle(messageLabel_, "* { color: #EF5350; }");
  send_.set_name("pump-send");
  send_.signal_clicked().connect([this] { send(); });

  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{header, &hint_, &customerSlot_, &siteSlot_, &date_,
                                                               &time_, &hoursLabel_, &stepper_, &boomLabel_,
                                                               &boomChoice_, &volume_, &notes_, &messageLabel_, &send_})
    pack_start(*part, Gtk::PACK_SHRINK);
  show_all_children();
  // Set after show_all_children(), so that a later show_all() from outside does not reveal either
  // widget; build() and refresh() decide when they show.
  siteSlot_.set_no_show_all(true);
  messageLabel_.set_no_show_all(true);
  ref_.rebuild();
}

void PumpRequestSheet::build() {
  language_ = ref_.watch(localeProvider);
  title_.set_text(tr("pumpRequestTitle", language_));
  hint_.set_text(tr("pumpRequestHint", language_));
  customer_.setCustomer(customerId_, customerName_, language_);
  siteLabel_.set_text(tr("planSite", language_));
  dateTitle_.set_text(tr("planDate", language_));
  timeTitle_.set_text(tr("pumpStartTime", language_));
  hoursLabel_.set_text(tr("pumpHours", language_));
  boomLabel_.set_text(tr("pumpBoom", language_));
  volume_.setLabel(tr("pumpVolume", language_));
  notes_.setLabel(tr("prodNote", language_));

  std::vector<ConstructionSite> sites;
  if (!customerId_.empty()) {
    // Watched only once there is a customer; until the sites have loaded the list is empty and the
    // slot stays hidden.
    const auto loaded = ref_.watch(constructionSitesProvider(ref_.watch(effectiveOrgIdProvider)));
    if (loaded.hasValue()) sites = customerSitesByName(loaded.requireValue(), customerId_);
  }
  // remove_all() and set_active_id() change the active row and so emit the changed signal. Without
  // the flag the handler would overwrite siteId_ before it is read below to restore the choice.
  filling_ = true;
  siteChoice_.remove_all();
  siteChoice_.append("", tr("planSiteNone", language_));
  for (const ConstructionSite& site : sites) siteChoice_.append(site.id, site.name);
  // The row with the empty id stands for no site. While the sites are still loading a chosen id
  // matches no row, yet siteId_ keeps it for the next build().
  siteChoice_.set_active_id(siteId_.value_or(""));
  filling_ = false;
  siteSlot_.set_visible(!sites.empty());
  if (!sites.empty()) siteSlot_.show_all_children();
  refresh();
}

// Leaves the site list alone, so handlers can call it after each small change. A start of 510
// minutes reads 08:30, as 510 / 60 is 8 and 510 % 60 is 30.
void PumpRequestSheet::refresh() {
  dateText_.set_text(rentalDayText(day_));
  timeText_.set_text(padTwo(startMinutes_ / 60) + ":" + padTwo(startMinutes_ % 60));
  hoursText_.set_text(isolateLeftToRight(shortDecimal(hours_) + " h"));
  minus_.set_sensitive(hours_ > kFewestHours);
  plus_.set_sensitive(hours_ < kMostHours);
  messageLabel_.set_text(message_);
  messageLabel_.set_visible(!message_.empty());
  send_.set_sensitive(!sending_);
}

fw::Task<void> PumpRequestSheet::runPickDay(PumpRequestSheet* self, fw::LifetimeToken alive) {
  const Glib::Date today = rentalToday();
  Glib::Date last = today;
  last.add_days(kDaysAhead);
  // A past day would lie outside the range offered, so the dialog opens on today instead; day_
  // itself changes only when a day is chosen.
  const Glib::Date start = self->day_ < today ? today : self->day_;
  auto asking = askRentalDay(*self, self->language_, tr("planDate", self->language_), start, today, last);
  const std::optional<Glib::Date> day = co_await asking;
  // The token comes first, as self may be gone by now. A dialog closed without a day leaves day_
  // as it was.
  if (!alive || !day) co_return;
  self->day_ = *day;
  self->refresh();
}

fw::Task<void> PumpRequestSheet::runPickTime(PumpRequestSheet* self, fw::LifetimeToken alive) {
  auto* host = fw::ui::WindowHost::of(*self);
  if (!host) co_return;
  // A reference into the sheet, so it may be used only before the wait below.
  const std::string& language = self->language_;
  auto& picker =
      *Gtk::make_managed<fw::ui::TimePicker>("pump-time-picker", tr("pumpStartTime", language),
                                             fw::ui::TimeOfDay{self->startMinutes_ / 60, self->startMinutes_ % 60},
                                             tr("prodCancel", language), tr("ffPickDay", language));
  host->openModal(picker);
  fw::Task<std::any> choosing = modalClosed(picker);
  const std::any chosen = co_await std::move(choosing);
  if (!alive) co_return;
  // The pointer form of any_cast gives null instead of throwing when the modal closed with
  // something other than a time, and the start then stays. A choice of 13:45 is stored as 13 * 60
  // + 45 = 825.
  if (const auto* time = std::any_cast<fw::ui::TimeOfDay>(&chosen)) {
    self->startMinutes_ = time->hour * 60 + time->minute;
    self->refresh();
  }
}

// sending_ is set before the coroutine starts and cleared only when the send fails, so a second
// click cannot start another request. Without a customer nothing is sent, and the message stays
// until a later send clears it.
void PumpRequestSheet::send() {
  if (sending_) return;
  if (customerId_.empty()) {
    message_ = tr("pumpCustomerRequired", language_);
    return refresh();
  }
  sending_ = true;
  message_.clear();
  refresh();
  fw::spawn(runSend(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> PumpRequestSheet::runSend(PumpRequestSheet* self, fw::LifetimeToken alive) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  std::exception_ptr failure;
  try {
    PumpRequest request;
    request.customerId = self->customerId_;
    request.date = rentalDayText(self->day_);
    request.notes = self->notes_.text().raw();
    request.constructionSiteId = self->siteId_;
    request.hours = self->hours_;
    // The date field carries the local day and startAt the instant, and the two can fall on
    // different days: 01:00 on 2 May in a UTC+2 zone is 23:00 UTC on 1 May.
    request.startAt =
        orgLocalToUtc(self->day_.get_year(), self->day_.get_month(), self->day_.get_day(), self->startMinutes_ / 60,
                      self->startMinutes_ % 60, container->read(orgTimezoneProvider));
    request.volumeM3 = rentalDec(self->volume_.text().raw());
    request.boomMeters = self->boom_;
    const auto api = container->read(pumpBookingApiProvider);
    auto sending = api->request(std::move(request));
    co_await sending;
  } catch (...) {
    // The try block also covers building the request, so an exception from a conversion is
    // reported the same way as a refused send.
    failure = std::current_exception();
  }
  if (!failure) {
    if (!alive) co_return;
    if (auto* layer = enclosingModal(*self)) layer->close(std::any(true));
    co_return;
  }
  // Logged before the token is tested, so the failure is on record even when the sheet has gone.
  fw::logFailure(kLogPrefix, "send", failure);
  if (!alive) co_return;
  self->sending_ = false;
  self->message_ = rentalActionFailureText(language, failure, "prodActionFailed");
  self->refresh();
}

fw::Task<bool> showPumpRequestSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string day) {
  auto* sheet = Gtk::make_managed<PumpRequestSheet>(container, day);
  fw::Task<std::any> showing = showOpsSheet(context, scrollingSheet(*sheet));
  const std::any closed = co_await std::move(showing);
  // A result that holds no bool gives null here and counts as not sent.
  const auto* sent = std::any_cast<bool>(&closed);
  co_return sent&&* sent;
}

}  // namespace app
