/*
 * Builds the form once in the constructor, then keeps it current in two layers: build() rereads
 * the watched language, mixes and sites, and refresh() derives labels and button states from the
 * fields. User signals write those fields, and filling_ marks the spells in which code moves the
 * dropdowns, so that their handlers ignore it. Picking a time and sending run as coroutines that
 * hold a lifetime token and test it after the wait before touching the sheet.
 * showClientOrderRequest() puts the form in a scrolling sheet and hands back whether it closed
 * after a sent request.
 */
#include "features/client/client_order_request_sheet.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <stdexcept>

#include "base/api/api_failure.h"
#include "base/api/guard_api.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/medium_date.h"
#include "base/time/org_time.h"
#include "base/time/rtl_text.h"
#include "components/day_picker_texts.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/tall_sheet.h"
#include "data/client/client_display.h"
#include "data/client/client_providers.h"
#include "data/client/client_request_rules.h"
#include "features/client/client_eta_view.h"
#include "features/client/client_messages.h"
#include "features/client/client_site_pin_screen.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "client request: ";
constexpr fw::ui::TimeOfDay kDefaultTime{8, 0};
// Serves both this form and the pin screen that newSite() opens; there a window 805 px high gives
// 724, as the cast drops the fraction.
constexpr double kSheetShare = 0.9;
constexpr double kLeastShare = 0.5;
constexpr double kMostShare = 0.98;

// Counting in sys_days carries over month and year ends: 31 December plus 1 day is 1 January of
// the next year.
std::chrono::year_month_day plusDays(std::chrono::year_month_day day, int days) {
  return std::chrono::year_month_day{std::chrono::sys_days(day) + std::chrono::days(days)};
}

void heading(Gtk::Label& label) {
  label.set_xalign(0);
  applyFixedStyle(label, "label { font-weight: bold; }");
}

}  // namespace

// Members initialise in the order the header declares them, and some depend on it: today_ reads
// zone_, which has taken over timeZone by then, and day_ reads today_. Destruction runs backwards,
// so lifetime_, declared last, goes before the widgets that its tokens guard.
ClientOrderRequestSheet::ClientOrderRequestSheet(fw::ProviderContainer& container, fw::Router& router,
                                                 std::string timeZone, std::optional<ClientOrder> from)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 10),
      container_(container),
      router_(router),
      zone_(std::move(timeZone)),
      language_(container.read(localeProvider)),
      today_(orgToday(zone_)),
      day_(plusDays(today_, 1)),
      close_(fw::ui::lucide::x, tr("opsSheetClose", language_)),
      mix_("client-request-mix", ""),
      date_("client-request-date", "", tr("pickerChoose", language_), ""),
      timeButton_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::clock),
      timeClear_(fw::ui::lucide::x, tr("clientRequestAnyTime", language_)),
      less_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::minus),
      more_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::plus),
      site_("client-request-site", ""),
      newSite_("", fw::ui::ActionButton::Kind::text, fw::ui::lucide::mapPin),
      pumpRow_("client-request-pump", ""),
      send_("client-request-send"),
      ref_(container, [this] { build(); }) {
  set_name("client-request-sheet");
  set_margin_start(20);
  set_margin_end(20);
  set_margin_top(16);
  set_margin_bottom(20);
  // The copied values reach the fields before a widget reads them, so the pump switch and the
  // first build() start from them.
  if (from) {
    mixId_ = from->mixId;
    if (from->site) siteId_ = from->site->id;
    pump_ = from->pumpRequired;
    volume_ = clientRequestVolume(from->requestedVolumeM3);
    if (from->requestedStartAt) {
      // Only the hour and minute in the organisation's zone are kept: a start at 09:45 there
      // becomes 9:45 on whichever day is picked.
      const Glib::DateTime local = toOrgLocal(*from->requestedStartAt, zone_);
      time_ = fw::ui::TimeOfDay{local.get_hour(), local.get_minute()};
    }
  }

  title_.set_name("client-request-title");
  title_.set_xalign(0);
  title_.set_hexpand(true);
  applyFixedStyle(title_, "label { font-size: 16pt; font-weight: 800; }");
  // Besides the grip and Escape, a close control that a pointer finds at once.
  close_.set_name("client-request-close");
  close_.set_valign(Gtk::ALIGN_START);
  close_.signal_clicked().connect([this] {
    if (fw::ui::ModalLayer* layer = enclosingModal(*this)) layer->dismiss();
  });
  titleRow_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  titleRow_.pack_end(close_, Gtk::PACK_SHRINK);
  pack_start(titleRow_, Gtk::PACK_SHRINK);

  heading(mixLabel_);
  pack_start(mixLabel_, Gtk::PACK_SHRINK);
  mixLoading_.set_name("client-request-mix-loading");
  mixLoading_.set_pulse_step(0.1);
  mixRetry_.set_name("client-request-mix-retry");
  mixRetry_.set_relief(Gtk::RELIEF_NONE);
  mixRetry_.set_halign(Gtk::ALIGN_START);
  mixRetry_.signal_clicked().connect([this] { container_.invalidate(clientMixesProvider); });
  noMix_.set_name("client-request-no-mix");
  noMix_.set_xalign(0);
  noMix_.set_line_wrap(true);
  mix_.combo().set_hexpand(true);
  mix_.signalChanged().connect([this] {
    // Emptying or refilling the dropdown in buildMixes() must not pass for a choice by the user,
    // which would wipe mixId_.
    if (filling_) return;
    const std::string chosen = mix_.selected();
    mixId_ = chosen.empty() ? std::nullopt : std::optional(chosen);
    refresh();
  });
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&mixLoading_, &mixRetry_, &noMix_, &mix_}) {
    // Keeps show_all_children() below and the later show_all() of the scroller from revealing all
    // four at once; buildMixes() decides which are visible.
    part->set_no_show_all(true);
    pack_start(*part, Gtk::PACK_SHRINK);
  }

  heading(dateLabel_);
  pack_start(dateLabel_, Gtk::PACK_SHRINK);
  date_.setRange(clientGlibDay(today_), clientGlibDay(plusDays(today_, kDaysAhead)));
  date_.setDate(clientGlibDay(day_));
  date_.signalChanged().connect([this] {
    // A picker without a date leaves the last day_ in place, so there is a day to send in any
    // case.
    if (const auto picked = date_.date()) day_ = clientChronoDay(*picked);
  });
  pack_start(date_, Gtk::PACK_SHRINK);

  heading(timeLabel_);
  pack_start(timeLabel_, Gtk::PACK_SHRINK);
  timeButton_.set_name("client-request-time");
  timeButton_.set_size_request(-1, 52);
  timeButton_.signal_clicked().connect([this] { askTime(); });
  timeClear_.set_name("client-request-time-clear");
  timeClear_.set_no_show_all(true);
  timeClear_.signal_clicked().connect([this] {
    time_.reset();
    refresh();
  });
  timeRow_.pack_start(timeButton_, Gtk::PACK_EXPAND_WIDGET);
  timeRow_.pack_start(timeClear_, Gtk::PACK_SHRINK);
  pack_start(timeRow_, Gtk::PACK_SHRINK);

  heading(volumeLabel_);
  pack_start(volumeLabel_, Gtk::PACK_SHRINK);
  less_.set_name("client-request-less");
  less_.signal_clicked().connect([this] { changeVolume(-0.5); });
  more_.set_name("client-request-more");
  more_.signal_clicked().connect([this] { changeVolume(0.5); });
  volumeText_.set_name("client-request-volume");
  applyFixedStyle(volumeText_, "label { font-size: 20pt; font-weight: bold; }");
  volumeRow_.set_halign(Gtk::ALIGN_CENTER);
  volumeRow_.pack_start(less_, Gtk::PACK_SHRINK);
  volumeRow_.pack_start(volumeText_, Gtk::PACK_SHRINK);
  volumeRow_.pack_start(more_, Gtk::PACK_SHRINK);
  pack_start(volumeRow_, Gtk::PACK_SHRINK);

  heading(siteLabel_);
  pack_start(siteLabel_, Gtk::PACK_SHRINK);
  noSite_.set_name("client-request-no-site");
  noSite_.set_xalign(0);
  noSite_.set_line_wrap(true);
  site_.signalChanged().connect([this] {
    if (filling_) return;
    const std::string chosen = site_.selected();
    // The option with the empty id means no site and becomes nullopt, which send() refuses.
    siteId_ = chosen.empty() ? std::nullopt : std::optional(chosen);
    if (siteId_) siteMissing_.hide();
  });
  siteMissing_.set_name("client-request-site-missing");
  siteMissing_.set_xalign(0);
  siteMissing_.set_line_wrap(true);
  applyFixedStyle(siteMissing_, "label { color: #DC2626; }");
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&noSite_, &site_, &siteMissing_}) {
    part->set_no_show_all(true);
    pack_start(*part, Gtk::PACK_SHRINK);
  }
  newSite_.set_name("client-request-new-site");
  newSite_.set_halign(Gtk::ALIGN_START);
  newSite_.signal_clicked().connect([this] { newSite(); });
  pack_start(newSite_, Gtk::PACK_SHRINK);

  pumpRow_.setActive(pump_);
  pumpRow_.signalToggled().connect([this](bool on) { pump_ = on; });
  pack_start(pumpRow_, Gtk::PACK_SHRINK);

  heading(noteLabel_);
  pack_start(noteLabel_, Gtk::PACK_SHRINK);
  note_.set_name("client-request-note");
  note_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  note_.set_size_request(-1, 48);
  applyFixedStyle(note_, "textview { border: 1px solid #CBD5E1; border-radius: 8px; padding: 6px; }");
  note_.get_buffer()->signal_changed().connect([this] {
    auto buffer = note_.get_buffer();
    const Glib::ustring text = buffer->get_text();
    // The size counts characters, not bytes, so an Arabic letter counts as one. Text of 503
    // characters is cut to its first 500; set_text() raises the changed signal again, and that
    // inner run writes "500/500", which is why this one returns without touching the counter.
    if (static_cast<int>(text.size()) > kNoteLimit) {
      buffer->set_text(text.substr(0, kNoteLimit));
      return;
    }
    noteCounter_.set_text(std::to_string(text.size()) + "/" + std::to_string(kNoteLimit));
  });
  pack_start(note_, Gtk::PACK_SHRINK);
  noteCounter_.set_name("client-request-note-counter");
  noteCounter_.set_xalign(1);
  noteCounter_.set_text("0/" + std::to_string(kNoteLimit));
  applyFixedStyle(noteCounter_, "label { color: #6B7280; font-size: 10pt; }");
  pack_start(noteCounter_, Gtk::PACK_SHRINK);

  send_.set_size_request(-1, 56);
  send_.signal_clicked().connect([this] { send(); });
  pack_start(send_, Gtk::PACK_SHRINK);

  show_all_children();
  // Comes last, when every part is packed and connected: build() sets texts and visibility on all
  // of them.
  ref_.rebuild();
}

void ClientOrderRequestSheet::build() {
  language_ = ref_.watch(localeProvider);
  title_.set_text(tr("clientRequestTitle", language_));
  mixLabel_.set_text(tr("clientRequestMix", language_));
  mixRetry_.set_label(tr("clientRetry", language_));
  noMix_.set_text(tr("clientRequestNoMix", language_));
  dateLabel_.set_text(tr("clientRequestDate", language_));
  const std::string language = language_;
  // The formatter holds its own copy of the language, so it reads nothing from the sheet; build()
  // installs a new one when the language changes.
  date_.setFormat([language](const Glib::Date& day) {
    // Noon leaves the calendar day unchanged under a zone shift of less than twelve hours either
    // way.
    const Glib::DateTime at = Glib::DateTime::create_utc(day.get_year(), day.get_month(), day.get_day(), 12, 0, 0);
    return Glib::ustring(mediumDate(at, language) + " " + std::to_string(day.get_year()));
  });
  date_.setTexts(dayPickerTexts(language_));
  timeLabel_.set_text(tr("clientRequestTime", language_));
  volumeLabel_.set_text(tr("clientRequestVolume", language_));
  siteLabel_.set_text(tr("clientRequestSite", language_));
  noSite_.set_text(tr("clientNoSites", language_));
  siteMissing_.set_text(tr("clientRequestSiteMissing", language_));
  newSite_.setLabel(tr("clientNewSite", language_));
  pumpRow_.setTitle(tr("clientRequestPump", language_));
  noteLabel_.set_text(tr("clientRequestNote", language_));
  send_.setLabel(tr("clientRequestSend", language_));
  buildMixes();
  buildSites();
  refresh();
}

// Shows one of four states: loading, failed with a retry, an empty list, or the dropdown. A list
// at hand wins over an error, so a failed reload that still carries its old value keeps the
// dropdown usable.
void ClientOrderRequestSheet::buildMixes() {
  const auto mixes = ref_.watch(clientMixesProvider);
  const auto list = mixes.valueOrNull();
  mixLoading_.set_visible(!list && !mixes.hasError());
  if (!list && !mixes.hasError()) mixLoading_.pulse();
  mixRetry_.set_visible(!list && mixes.hasError());
  noMix_.set_visible(list && list->empty());
  mix_.set_visible(list && !list->empty());
  mixesKnown_ = list.has_value();
  // Without a list mixId_ stays as it is, so a mix copied from an earlier order survives the
  // loading.
  if (!list) return;
  std::vector<std::string> ids;
  for (const ClientMix& mix : *list) ids.push_back(mix.id);
  // Options are refilled only when the ids or their order differ, so a rebuild for another reason
  // leaves the dropdown's contents alone.
  if (ids != shownMixes_) {
    shownMixes_ = ids;
    filling_ = true;
    mix_.clearOptions();
    for (const ClientMix& mix : *list) mix_.addOption(mix.id, mix.label());
    filling_ = false;
  }
  filling_ = true;
  // An id that is not on offer shows as no selection here; the field itself is corrected later by
  // correctMixSoon().
  if (!mixId_ || !mix_.setSelected(*mixId_)) mix_.combo().set_active(-1);
  filling_ = false;
  correctMixSoon();
}

void ClientOrderRequestSheet::correctMixSoon() {
  // After the frame, and only while the sheet is shown: a chosen mix the list lacks is
  // cleared, and the only mix of a list is chosen.
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    // The token comes first, since the idle call may run after the sheet is gone; the list may
    // also have dropped out again since it was scheduled.
    if (!alive || !mixesKnown_) return;
    // Clearing must precede choosing. With mixId_ "a" and the list {"b"}, "a" is dropped and "b"
    // chosen; with {"b", "c"} nothing is chosen and the send button stays disabled.
    if (mixId_ && std::find(shownMixes_.begin(), shownMixes_.end(), *mixId_) == shownMixes_.end()) mixId_.reset();
    if (!mixId_ && shownMixes_.size() == 1) mixId_ = shownMixes_.front();
    filling_ = true;
    if (!mixId_ || !mix_.setSelected(*mixId_)) mix_.combo().set_active(-1);
    filling_ = false;
    refresh();
  });
}

void ClientOrderRequestSheet::buildSites() {
  std::vector<ClientSite> sites = ref_.watch(clientSitesProvider).valueOrNull().value_or(std::vector<ClientSite>{});
  // A site made from the sheet stays on offer until the list that holds it comes.
  if (adopted_ && std::none_of(sites.begin(), sites.end(), [&](const ClientSite& s) { return s.id == adopted_->id; }))
    sites.push_back(*adopted_);
  noSite_.set_visible(sites.empty());
  site_.set_visible(!sites.empty());
  std::vector<std::string> ids;
  // The name is part of the key, so a renamed site refills the options although its id is the
  // same.
  for (const ClientSite& site : sites) ids.push_back(site.id + "\n" + site.name);
  filling_ = true;
  if (ids != shownSites_) {
    shownSites_ = ids;
    site_.clearOptions();
    site_.addOption("", tr("clientRequestNoSite", language_));
    for (const ClientSite& site : sites) site_.addOption(site.id, site.name);
  }
  // Falling back to the empty option happens under filling_, so siteId_ is kept while the sites
  // load and is selected once the list holds it.
  if (!siteId_ || !site_.setSelected(*siteId_)) site_.setSelected("");
  filling_ = false;
}

// Derives what the user sees from the fields alone, so it can be called after any change to them,
// in any order and repeatedly.
void ClientOrderRequestSheet::refresh() {
  timeButton_.setLabel(time_ ? fw::ui::TimePicker::text(*time_) : tr("clientRequestAnyTime", language_));
  timeClear_.set_visible(time_.has_value());
  volumeText_.set_text(clientM3(volume_, language_));
  less_.set_sensitive(volume_ > kMinVolume);
  more_.set_sensitive(volume_ < kMaxVolume);
  send_.setBusy(busy_);
  // Only the mix gates the button; a missing site is answered by send() with a message beside the
  // site field.
  send_.set_sensitive(mixId_.has_value() && !busy_);
}

// Steps past a bound stop on it: 0.5 less 0.5 gives 0.5 again, and 500 plus 0.5 gives 500.
void ClientOrderRequestSheet::changeVolume(double by) {
  volume_ = std::clamp(volume_ + by, kMinVolume, kMaxVolume);
  refresh();
}

void ClientOrderRequestSheet::askTime() { fw::spawn(asking(this, lifetime_.token()), kLogPrefix); }

fw::Task<void> ClientOrderRequestSheet::asking(ClientOrderRequestSheet* self, fw::LifetimeToken alive) {
  fw::Task<std::optional<fw::ui::TimeOfDay>> choosing =
      askClientTime(*self, "client-request-time-picker", tr("clientRequestTime", self->language_),
                    self->time_.value_or(kDefaultTime), self->language_);
  const std::optional<fw::ui::TimeOfDay> time = co_await std::move(choosing);
  // The sheet may have closed while the picker was open, so the token is tested before self is
  // used. A picker left without a choice keeps the earlier time.
  if (!alive || !time) co_return;
  self->time_ = *time;
  self->refresh();
}

void ClientOrderRequestSheet::newSite() {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(*this);
  if (!host) return;
  auto alive = lifetime_.token();
  // Above the sheet, as tall as most of the window; a saved site becomes the chosen one
  // at once, before the list has reloaded.
  auto* screen =
      Gtk::make_managed<ClientSitePinScreen>(container_, router_, std::nullopt, [this, alive](const ClientSite& site) {
        if (!alive) return;
        siteId_ = site.id;
        adopted_ = site;
        siteMissing_.hide();
        // buildSites() reads siteId_ and adopted_, so both are set before this. It selects the
        // site under filling_, where the dropdown's handler returns early; hence the warning is
        // hidden by hand above.
        ref_.rebuild();
      });
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
    screen->set_size_request(-1, static_cast<int>(window->get_allocated_height() * kSheetShare));
  host->openSheet(*screen);
}

void ClientOrderRequestSheet::send() {
  // Guarantees the mix that sending() dereferences, and makes a second click during a request do
  // nothing.
  if (!mixId_ || busy_) return;
  if (!siteId_) {
    fw::debugLog(kLogPrefix, "a request without a site was refused");
    siteMissing_.show();
    return;
  }
  // Set before the coroutine is spawned, so no second request can start in between.
  busy_ = true;
  refresh();
  fw::spawn(sending(this, lifetime_.token()), kLogPrefix);
}

fw::Task<void> ClientOrderRequestSheet::sending(ClientOrderRequestSheet* self, fw::LifetimeToken alive) {
  // Whatever is needed after the wait is taken from the sheet now, because the user can dismiss it
  // while the request runs. The container is held by pointer and must outlive the sheet.
  const ClientMessages messages(*self);
  const std::string language = self->language_;
  fw::ProviderContainer* container = &self->container_;
  std::shared_ptr<ClientApi> api = container->read(clientApiProvider);
  const auto hour = self->time_ ? std::optional(self->time_->hour) : std::nullopt;
  const auto minute = self->time_ ? std::optional(self->time_->minute) : std::nullopt;
  std::exception_ptr failure;
  try {
    fw::Task<ClientOrder> requesting =
        guardApi(api->requestOrder(*self->mixId_, clientYmd(self->day_), self->volume_, self->siteId_,
                                   clientRequestStart(self->day_, hour, minute, self->zone_), self->pump_,
                                   self->note_.get_buffer()->get_text().raw()));
    co_await std::move(requesting);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the request was not sent", failure);
    // Told before the token is tested, so the user learns of the failure even with the sheet
    // closed. If it is still open, clearing busy_ frees the button and the entries remain for
    // another try.
    messages.say(failureText(language, failure, "clientRequestFailed"));
    if (!alive) co_return;
    self->busy_ = false;
    self->refresh();
    co_return;
  }
  // Done whether or not the sheet still stands, since the order now exists and a cached list would
  // lack it.
  container->invalidate(clientOrdersProvider(false));
  messages.say(tr("clientRequestSent", language));
  // busy_ stays set on success, which blocks another send while the sheet closes.
  if (alive) self->close(true);
}

// Passes the result to the enclosing layer; outside a modal layer it does nothing.
void ClientOrderRequestSheet::close(bool sent) {
  if (auto* layer = enclosingModal(*this)) layer->close(sent);
}

fw::Task<bool> showClientOrderRequest(Gtk::Widget& context, fw::ProviderContainer& container, fw::Router& router,
                                      std::string timeZone, std::optional<ClientOrder> from) {
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("the order request needs a window with a WindowHost");
  auto* sheet = Gtk::make_managed<ClientOrderRequestSheet>(container, router, std::move(timeZone), std::move(from));
  // Below the top of the window, so that a click above it, a drag of its grip or Escape
  // closes it; its form scrolls within the share it takes.
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // No horizontal scrolling: the form has to fit the sheet's width, and only its height may
  // overflow.
  scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller->add(*sheet);
  scroller->show_all();
  auto* frame = Gtk::make_managed<TallSheet>(*scroller, kSheetShare, kLeastShare, kMostShare);
  fw::Task<bool> closing = sentFromSheet(host->openSheet(*frame));
  co_return co_await std::move(closing);
}

}  // namespace app
