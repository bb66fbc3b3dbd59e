/*
 * Asks for a day and then a time in two modal dialogs and joins the answers into one UTC instant.
 * In between, times are on the organisation's clock: now and the initial value are converted to
 * its zone, and orgLocalToUtc converts the answer back. The flow is one coroutine, so the context
 * may leave its window while a dialog is open; a WidgetWatch taken before the first dialog records
 * that and is asked after each wait.
 */
#include "features/missions/pick_mission_date_time.h"

#include <gtkmm/widget.h>
#include <state/state.h>

#include <ui/window_host.h>

#include <any>

#include "base/i18n/locale_provider.h"
#include "base/time/org_time.h"
#include "components/day_time_dialogs.h"
#include "components/modal_closed.h"
#include "data/orgs/org_providers.h"
#include "features/missions/mission_clock.h"

namespace app {

namespace {

constexpr int kDaysBack = 365;
constexpr int kDaysAhead = 730;

// Reads the day in the instant's own zone, so callers convert to the organisation's zone first:
// 23:30 UTC on 31 May is already 1 June at UTC+2.
Glib::Date dayOf(const Glib::DateTime& instant) {
  return Glib::Date(static_cast<Glib::Date::Day>(instant.get_day_of_month()),
                    static_cast<Glib::Date::Month>(instant.get_month()),
                    static_cast<Glib::Date::Year>(instant.get_year()));
}

// Tells whether a widget went (destroyed, or taken out of its window) since it was
// watched, without keeping it alive.
class WidgetWatch {
 public:
  explicit WidgetWatch(Gtk::Widget& widget) : widget_(G_OBJECT(widget.gobj())) {
    g_object_weak_ref(widget_, &WidgetWatch::onFinalized, this);
    // Catches a widget that leaves its window but lives on. gone_ is not reset, so a widget that
    // is shown again still counts as gone.
    unrealized_ = widget.signal_unrealize().connect([this] { gone_ = true; });
  }
  ~WidgetWatch() {
    unrealized_.disconnect();
    // Once onFinalized has run, the weak reference is used up and the object must not be touched,
    // hence the test.
    if (widget_) g_object_weak_unref(widget_, &WidgetWatch::onFinalized, this);
  }
  // GLib and the signal handler both hold the address of this watch, so a copy would not be the
  // one they notify.
  WidgetWatch(const WidgetWatch&) = delete;
  WidgetWatch& operator=(const WidgetWatch&) = delete;

  bool gone() const { return gone_ || !widget_; }

 private:
  static void onFinalized(gpointer self, GObject*) {
    auto* watch = static_cast<WidgetWatch*>(self);
    watch->widget_ = nullptr;
    watch->gone_ = true;
  }

  GObject* widget_;
  sigc::connection unrealized_;
  bool gone_ = false;
};

// Title and initial are taken by value so that they survive the waits; the container is held by
// pointer and must outlive the task.
fw::Task<std::optional<Glib::DateTime>> ask(Gtk::Widget* context, fw::ProviderContainer* container, std::string title,
                                            std::optional<Glib::DateTime> initial) {
  // Days and times are read and typed on the organisation's clock, whatever the desktop's.
  const std::string zone = container->read(orgTimezoneProvider);
  const Glib::DateTime now = toOrgLocal(container->read(missionClockProvider)(), zone);
  const Glib::DateTime first = now.add_days(-kDaysBack);
  const Glib::DateTime last = now.add_days(kDaysAhead);
  // The limits carry now's time of day. With now at 12:00, an initial value 365 days back at 09:00
  // is outside and the day dialog opens on today, while one at 15:00 is inside.
  const bool inside = initial && initial->compare(first) > 0 && initial->compare(last) < 0;
  const Glib::DateTime opening = inside ? toOrgLocal(*initial, zone) : now;
  // The screen may close while the day is asked.
  const WidgetWatch watch(*context);
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) co_return std::nullopt;
  const std::string language = container->read(localeProvider);
  auto& dayDialog = *Gtk::make_managed<DayDialog>(language, title, dayOf(opening), dayOf(first), dayOf(last));
  host->openModal(dayDialog);
  fw::Task<std::any> askingDay = modalClosed(dayDialog);
  const std::any day = co_await std::move(askingDay);
  // The pointer form of any_cast gives null when the dialog closed with anything but a date, which
  // counts as cancelled.
  const auto* pickedDay = std::any_cast<Glib::Date>(&day);
  if (!pickedDay || watch.gone()) co_return std::nullopt;
  const Glib::Date chosen = *pickedDay;
  // Uses initial even when its day was out of range: a value 400 days old at 14:20 opens the days
  // on today but the time on 14:20.
  const Glib::DateTime timeFrom = initial ? toOrgLocal(*initial, zone) : now;
  auto& timeDialog = *Gtk::make_managed<TimeOfDayDialog>(language, title, timeFrom.get_hour(), timeFrom.get_minute());
  host->openModal(timeDialog);
  fw::Task<std::any> askingTime = modalClosed(timeDialog);
  const std::any time = co_await std::move(askingTime);
  const auto* minutes = std::any_cast<int>(&time);
  if (!minutes || watch.gone()) co_return std::nullopt;
  // The time comes back as minutes since midnight: 870 gives 870 / 60 = 14 and 870 % 60 = 30, so
  // 14:30.
  co_return orgLocalToUtc(chosen.get_year(), static_cast<int>(chosen.get_month()), chosen.get_day(), *minutes / 60,
                          *minutes % 60, zone);
}

}  // namespace

fw::Task<std::optional<Glib::DateTime>> pickMissionDateTime(Gtk::Widget& context, fw::ProviderContainer& container,
                                                            std::string title, std::optional<Glib::DateTime> initial) {
  return ask(&context, &container, std::move(title), std::move(initial));
}

}  // namespace app
