/*
 * Asks for a day and then a time in two dialogs and joins them into one local date-time.
 * Dismissing either dialog yields nullopt. The widget that carries the dialogs can go while the
 * first is open, so a watch on it decides whether the second may be shown.
 */
#include "missions/pick_mission_date_time.h"

#include <gtkmm/widget.h>
#include <state/state.h>

#include "components/date_time_dialogs.h"
#include "missions/mission_clock.h"

namespace app {

namespace {

constexpr int kDaysBack = 365;
constexpr int kDaysAhead = 730;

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
    // Unrealize comes when the widget leaves its window, even if something still holds it; the
    // weak reference alone would miss that.
    unrealized_ = widget.signal_unrealize().connect([this] { gone_ = true; });
  }
  ~WidgetWatch() {
    unrealized_.disconnect();
    // After finalization widget_ is null and the weak reference is spent, so there is nothing to
    // unref.
    if (widget_) g_object_weak_unref(widget_, &WidgetWatch::onFinalized, this);
  }
  // The weak reference and the handler hold this object's address, so a copy at another address
  // would not be told.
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

fw::Task<std::optional<Glib::DateTime>> ask(Gtk::Widget* context, fw::ProviderContainer* container,
                                            std::optional<Glib::DateTime> initial) {
  const Glib::DateTime now = container->read(missionClockProvider)();
  const Glib::DateTime first = now.add_days(-kDaysBack);
  const Glib::DateTime last = now.add_days(kDaysAhead);
  // Both bounds are exclusive. An initial 400 days back fails the 365-day bound, so the day dialog
  // opens on today, yet the time dialog still starts from the initial's hour and minute.
  const bool inside = initial && initial->compare(first) > 0 && initial->compare(last) < 0;
  const Glib::DateTime opening = inside ? *initial : now;
  // The screen may close while the day is asked.
  const WidgetWatch watch(*context);
  fw::Task<std::optional<Glib::Date>> askingDay =
      pickDateInDialog(*context, *container, dayOf(opening), dayOf(first), dayOf(last));
  const std::optional<Glib::Date> day = co_await std::move(askingDay);
  // This must come before `context` is dereferenced again for the time dialog.
  if (!day || watch.gone()) co_return std::nullopt;
  const Glib::DateTime timeFrom = initial ? *initial : now;
  fw::Task<std::optional<TimeOfDay>> askingTime =
      pickTimeInDialog(*context, *container, TimeOfDay{timeFrom.get_hour(), timeFrom.get_minute()});
  const std::optional<TimeOfDay> time = co_await std::move(askingTime);
  if (!time) co_return std::nullopt;
  // Seconds are set to zero: 14:30:45 accepted unchanged comes back as 14:30:00.
  co_return Glib::DateTime::create_local(day->get_year(), static_cast<int>(day->get_month()), day->get_day(),
                                         time->hour, time->minute, 0.0);
}

}  // namespace

fw::Task<std::optional<Glib::DateTime>> pickMissionDateTime(Gtk::Widget& context, fw::ProviderContainer& container,
                                                            std::optional<Glib::DateTime> initial) {
  return ask(&context, &container, std::move(initial));
}

}  // namespace app
