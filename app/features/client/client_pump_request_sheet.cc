/*
 * Collects a pump request in a sheet and sends it through the client API. The constructor lays out
 * the fields once, build() fills in the texts and the site list, and refresh() shows start_,
 * hours_ and busy_. send() checks the volume and sets busy_ before it spawns sending(), which
 * gathers the request and awaits the answer. A failure keeps the sheet open with a message;
 * success closes the enclosing modal with true, and showClientPumpRequest() gives its caller a
 * bool.
 */
#include "features/client/client_pump_request_sheet.h"

#include <async/spawn.h>
#include <http/http_exception.h>
#include <json/json_members.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <any>
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/api/api_failure.h"
#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/day_picker_texts.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "data/client/client_providers.h"
#include "data/client/client_pumps.h"
#include "data/client/client_request_rules.h"
#include "data/wire/api_fetch.h"
#include "features/client/client_eta_view.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "client pump request: ";
// A boom's position here is also its option index in boomChoice_, so index 2 means 42. The first
// entry, without a value, leaves the boom open.
constexpr std::array<std::optional<int>, 4> kBooms = {std::nullopt, 36, 42, 52};

// The calendar day on the desktop's clock. Both Glib types count months from 1, so the month is
// cast without a shift.
Glib::Date localDay(const Glib::DateTime& at) {
  const Glib::DateTime local = at.to_local();
  return Glib::Date(static_cast<Glib::Date::Day>(local.get_day_of_month()),
                    static_cast<Glib::Date::Month>(local.get_month()), static_cast<Glib::Date::Year>(local.get_year()));
}

// What a failed request says: the answer's "message" when it is a text, else the
// fallback's text.
std::string failureMessage(const std::exception_ptr& failure, const std::string& language) {
  const ClassifiedFailure read = classifyFailure(failure);
  // Only a failure from the HTTP client has its body searched for a message; other sources get the
  // general text.
  if (read.source == FailureSource::httpClient)
    if (auto message = fw::json::optionalNonEmptyString(read.body, "message")) return *message;
  return tr("clientLoadFailed", language);
}

}  // namespace

// The labels start empty because build() sets them in the current language. The suggested day is
// the one in zone_ 24 hours from now: at 23:30 UTC in a zone one hour ahead it is already 00:30 of
// the next day, so the day after that one is suggested.
ClientPumpRequestSheet::ClientPumpRequestSheet(fw::ProviderContainer& container, std::string timeZone)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      zone_(std::move(timeZone)),
      language_(container.read(localeProvider)),
      day_(orgToday(zone_, Glib::DateTime::create_now_utc().add_days(1))),
      date_("client-pump-date", "", tr("pickerChoose", language_), ""),
      time_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::clock),
      less_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::minus),
      more_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::plus),
      site_("client-pump-site", ""),
      volume_("client-pump-volume", ""),
      note_("client-pump-note", ""),
      send_("client-pump-send"),
      ref_(container, [this] { build(); }) {
  set_name("client-pump-sheet");
  set_margin_start(20);
  set_margin_end(20);
  set_margin_top(16);
  set_margin_bottom(20);
  title_.set_xalign(0);
  applyFixedStyle(title_, "label { font-size: 16pt; font-weight: 800; color: #F59E0B; }");
  pack_start(title_, Gtk::PACK_SHRINK);
  hint_.set_xalign(0);
  hint_.set_line_wrap(true);
  applyFixedStyle(hint_, "label { color: #94A3B8; }");
  pack_start(hint_, Gtk::PACK_SHRINK);

  // From the desktop's today to 120 days from now; the first day moved into that range.
  const Glib::Date first = localDay(Glib::DateTime::create_now_local());
  const Glib::Date last = localDay(Glib::DateTime::create_now_local().add_days(kDaysAhead));
  date_.setRange(first, last);
  // day_ was counted in zone_ but the range in the desktop's zone, so the two can disagree at the
  // edges. day_ and the picker both get the clamped day, so what is sent matches what is shown.
  day_ = clientChronoDay(fw::ui::DatePicker::clampDay(clientGlibDay(day_), first, last));
  date_.setDate(clientGlibDay(day_));
  date_.setFormat([](const Glib::Date& day) { return fw::ui::DatePicker::isoDay(day); });
  date_.signalChanged().connect([this] {
    // A change that leaves the picker without a date keeps the last day.
    if (const auto picked = date_.date()) day_ = clientChronoDay(*picked);
  });
  pack_start(date_, Gtk::PACK_SHRINK);
  time_.set_name("client-pump-time");
  time_.signal_clicked().connect([this] { askTime(); });
  pack_start(time_, Gtk::PACK_SHRINK);

  hoursLabel_.set_xalign(0);
  applyFixedStyle(hoursLabel_, "label { font-weight: bold; }");
  pack_start(hoursLabel_, Gtk::PACK_SHRINK);
  less_.set_name("client-pump-less");
  less_.signal_clicked().connect([this] {
    // One step is a whole hour and stops at the limit: half an hour above kMinHours, a click lands
    // on kMinHours and not below it.
    hours_ = std::max<double>(kMinHours, hours_ - 1);
    refresh();
  });
  more_.set_name("client-pump-more");
  more_.signal_clicked().connect([this] {
    hours_ = std::min<double>(kMaxHours, hours_ + 1);
    refresh();
  });
  hoursText_.set_name("client-pump-hours");
  applyFixedStyle(hoursText_, "label { font-size: 20pt; font-weight: bold; color: #F59E0B; }");
  hoursRow_.set_halign(Gtk::ALIGN_CENTER);
  hoursRow_.pack_start(less_, Gtk::PACK_SHRINK);
  hoursRow_.pack_start(hoursText_, Gtk::PACK_SHRINK);
  hoursRow_.pack_start(more_, Gtk::PACK_SHRINK);
  pack_start(hoursRow_, Gtk::PACK_SHRINK);

  // Keeps show_all_children() from revealing the site field; build() shows it once there are sites
  // to choose from.
  site_.set_no_show_all(true);
  site_.signalChanged().connect([this] {});
  pack_start(site_, Gtk::PACK_SHRINK);

  boomLabel_.set_xalign(0);
  applyFixedStyle(boomLabel_, "label { font-weight: bold; }");
  pack_start(boomLabel_, Gtk::PACK_SHRINK);
  // The options must be added in the order of kBooms, because the handler below and the labels in
  // build() find them by position.
  for (const auto& boom : kBooms)
    boomChoice_.addOption(boom ? "client-pump-boom-" + std::to_string(*boom) : "client-pump-boom-any", "");
  boomChoice_.select(0);
  // at() throws for an index outside the array, which includes a negative one after the cast to an
  // unsigned type.
  boomChoice_.signalSelected().connect([this](int index) { boom_ = kBooms.at(static_cast<std::size_t>(index)); });
  pack_start(boomChoice_, Gtk::PACK_SHRINK);

  volume_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  pack_start(volume_, Gtk::PACK_SHRINK);
  pack_start(note_, Gtk::PACK_SHRINK);
  message_.set_name("client-pump-message");
  message_.set_xalign(0);
  message_.set_line_wrap(true);
  // Stays hidden until a check or a request fails, even when the rest of the sheet is shown.
  message_.set_no_show_all(true);
  applyFixedStyle(message_, "label { color: #F87171; }");
  pack_start(message_, Gtk::PACK_SHRINK);
  send_.set_size_request(-1, 56);
  send_.signal_clicked().connect([this] { send(); });
  pack_start(send_, Gtk::PACK_SHRINK);
  show_all_children();
  ref_.rebuild();
}

// Runs on a change of locale or sites and writes every translated text again. Without loaded sites
// the list counts as empty and the site field is hidden.
void ClientPumpRequestSheet::build() {
  language_ = ref_.watch(localeProvider);
  title_.set_text(tr("pumpRequestTitle", language_));
  hint_.set_text(tr("clientPumpHint", language_));
  date_.setTexts(dayPickerTexts(language_));
  hoursLabel_.set_text(tr("pumpHours", language_));
  boomLabel_.set_text(tr("pumpBoom", language_));
  // The isolation keeps "36 m" in that order inside a right-to-left text.
  for (std::size_t i = 0; i < kBooms.size(); ++i)
    boomChoice_.choice(static_cast<int>(i))
        .set_label(kBooms[i] ? isolateLeftToRight(std::to_string(*kBooms[i]) + " m") : tr("pumpBoomAny", language_));
  volume_.setLabel(tr("pumpVolume", language_) + " (m³)");
  note_.setLabel(tr("prodNote", language_));
  send_.setLabel(tr("pumpSend", language_));
  const std::vector<ClientSite> sites =
      ref_.watch(clientSitesProvider).valueOrNull().value_or(std::vector<ClientSite>{});
  site_.set_visible(!sites.empty());
  std::vector<std::string> ids;
  // The name is compared along with the id, so a renamed site also refills the list. If nothing
  // differs, the options and the user's choice are left alone.
  for (const ClientSite& site : sites) ids.push_back(site.id + "\n" + site.name);
  if (ids != shownSites_) {
    shownSites_ = ids;
    const std::string chosen = site_.selected();
    site_.clearOptions();
    site_.addOption("", tr("planSiteNone", language_));
    for (const ClientSite& site : sites) site_.addOption(site.id, site.name);
    // The earlier choice is restored after the refill. If that site is gone, the field falls back
    // to the empty option, which sends no site.
    if (!site_.setSelected(chosen)) site_.setSelected("");
  }
  // Needed here as well, because the start time and the hours are also worded in the current
  // language.
  refresh();
}

// Works only from the fields, so it has to be called after each change of start_, hours_ or busy_.
// At a limit the button leading past it is disabled.
void ClientPumpRequestSheet::refresh() {
  time_.setLabel(tr("pumpStartTime", language_) + "  " + fw::ui::TimePicker::text(start_));
  hoursText_.set_text(formatQuantity(hours_, "h", language_, 1));
  less_.set_sensitive(hours_ > kMinHours);
  more_.set_sensitive(hours_ < kMaxHours);
  send_.setBusy(busy_);
  send_.set_sensitive(!busy_);
}

void ClientPumpRequestSheet::askTime() { fw::spawn(asking(this, lifetime_.token()), kLogPrefix); }

fw::Task<void> ClientPumpRequestSheet::asking(ClientPumpRequestSheet* self, fw::LifetimeToken alive) {
  fw::Task<std::optional<fw::ui::TimeOfDay>> choosing = askClientTime(
      *self, "client-pump-time-picker", tr("pumpStartTime", self->language_), self->start_, self->language_);
  const std::optional<fw::ui::TimeOfDay> time = co_await std::move(choosing);
  // alive is tested before self is touched, as the sheet may close while the time picker is open.
  // No time means the picker was left without a choice, and the old start stays.
  if (!alive || !time) co_return;
  self->start_ = *time;
  self->refresh();
}

// Returns at once while a request is under way, so a second click cannot send the same booking
// twice.
void ClientPumpRequestSheet::send() {
  if (busy_) return;
  message_.set_text("");
  message_.hide();
  const ClientPumpVolume volume = clientPumpVolume(volume_.text().raw());
  // Returns before busy_ is set, so the button stays usable and the user can correct the volume.
  if (std::holds_alternative<ClientPumpVolumeInvalid>(volume)) {
    message_.set_text(tr("pumpVolumeInvalid", language_));
    message_.show();
    return;
  }
  busy_ = true;
  refresh();
  fw::spawn(sending(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> ClientPumpRequestSheet::sending(ClientPumpRequestSheet* self, fw::LifetimeToken alive) {
  const std::string language = self->language_;
  std::exception_ptr failure;
  try {
    ClientPumpRequest request;
    request.date = clientYmd(self->day_);
    request.startAt = *clientRequestStart(self->day_, self->start_.hour, self->start_.minute, self->zone_);
    request.hours = self->hours_;
    const std::string site = self->site_.selected();
    // An empty id is the "no site" option; the request's site is then left unset.
    if (!site.empty()) request.constructionSiteId = site;
    request.boomMeters = self->boom_;
    const ClientPumpVolume volume = clientPumpVolume(self->volume_.text().raw());
    // Any result other than a number leaves volumeM3 unset.
    if (const auto* m3 = std::get_if<double>(&volume)) request.volumeM3 = *m3;
    request.notes = self->note_.text().raw();
    // The shared pointer keeps the API object alive until the request has finished, even if the
    // container replaces it meanwhile.
    std::shared_ptr<ClientApi> api = self->container_.read(clientApiProvider);
    fw::Task<void> requesting = api->requestPump(std::move(request));
    co_await std::move(requesting);
  } catch (...) {
    failure = std::current_exception();
  }
  // Must come before any further use of self: if the sheet was closed during the request, neither
  // success nor failure is shown on it.
  if (!alive) co_return;
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the pump was not requested", failure);
    // busy_ is cleared only on failure, so the user can try again. After success it stays set
    // while the sheet closes.
    self->busy_ = false;
    self->message_.set_text(failureMessage(failure, language));
    self->message_.show();
    self->refresh();
    co_return;
  }
  if (auto* layer = enclosingModal(*self)) layer->close(true);
}

// Opens the sheet and waits until it closes; true means the request was sent. A context outside a
// WindowHost is a programming error and throws instead of returning false.
fw::Task<bool> showClientPumpRequest(Gtk::Widget& context, fw::ProviderContainer& container, std::string timeZone) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("the pump request needs a window with a WindowHost");
  auto* sheet = Gtk::make_managed<ClientPumpRequestSheet>(container, std::move(timeZone));
  fw::Task<bool> closing = sentFromSheet(host->openSheet(*sheet));
  co_return co_await std::move(closing);
}

}  // namespace app
