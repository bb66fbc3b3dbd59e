/*
 * Shows the plant's quality status, swapping the view in body_ as the provider's state moves
 * between loading, failed and loaded. build() watches the locale, the status and the calibration
 * permissions, picks the view and hands a loaded status to showStatus(), which assembles a new
 * column of cards. Reloading means invalidating plantQualityStatusProvider, so the refresh button,
 * the retry button and a pull share one way back into build(). The pull goes through the refresh()
 * coroutine, which also waits for the answer.
 */
#include "features/lab/quality_status_screen.h"

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/color.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "components/qc_held_badge.h"
#include "data/lab/lab_providers.h"
#include "data/lab/qc_text.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/lab/calibration_sheet.h"
#include "features/lab/lab_card.h"
#include "features/lab/qc_load_failed_view.h"
#include "features/lab/time_limit_card.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "quality status: ";

// The label is managed, so the container it is packed into takes ownership. An empty `css` leaves
// the label with the theme's own style.
Gtk::Label& textLine(const std::string& text, const std::string& css = {}) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  if (!css.empty()) applyFixedStyle(label, "* { " + css + " }");
  return label;
}

// A card of the list: a leading widget, a bold title and an optional second line.
Gtk::Box& rowCard(const std::string& name, Gtk::Widget* leading, const std::string& title,
                  const std::optional<std::string>& second, bool tinted) {
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  card.set_name(name);
  applyFixedStyle(card, std::string("* { border-radius: 12px; padding: 12px; background-color: ") +
                            (tinted ? kLabWarningTint : "rgba(255,255,255,0.05)") + "; }");
  // `leading` may be null. A given widget is held at the top, so it stays level with the title
  // when the text wraps over several lines.
  if (leading) {
    leading->set_valign(Gtk::ALIGN_START);
    card.pack_start(*leading, Gtk::PACK_SHRINK);
  }
  auto& text = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  text.pack_start(textLine(title, "font-weight: 800;"), Gtk::PACK_SHRINK);
  // An absent and an empty second line are treated alike, so a held mix with an empty reason gets
  // no blank row under its title.
  if (second && !second->empty())
    text.pack_start(textLine(*second, "font-size: 12px; opacity: 0.8;"), Gtk::PACK_SHRINK);
  card.pack_start(text, Gtk::PACK_EXPAND_WIDGET);
  return card;
}

Gtk::Widget& coloured(char32_t glyph, std::uint32_t rgb) {
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph);
  applyFixedStyle(icon, "* { color: " + fw::ui::Color::rgb(rgb).css() + "; font-size: 18px; }");
  return icon;
}

// Takes `text` already translated; `name` is the same in every language because it becomes part of
// the widget name.
void heading(Gtk::Box& column, const std::string& name, const std::string& text) {
  auto& label = textLine(text, "font-weight: 800; font-size: 13px; opacity: 0.8;");
  label.set_name("qc-section-" + name);
  label.set_margin_top(8);
  column.pack_start(label, Gtk::PACK_SHRINK);
}

// Only the state out_of_calibration has its own wording; any other state reads as overdue. Without
// a due date the line ends after the status, otherwise it continues with a dot, the due label and
// the date as seen in `zone`.
std::string calibrationLine(const CalibrationWarning& warning, std::string_view zone, const std::string& language) {
  std::string line =
      tr(warning.state == "out_of_calibration" ? "qcOutOfCalibration" : "qcCalibrationOverdue", language);
  if (warning.nextCalibrationDue)
    line += " · " + tr("qcDueAt", language) + " " + qcDate(warning.nextCalibrationDue, zone);
  return line;
}

}  // namespace

// The bar and the button need their texts at construction, so the locale is read here once;
// build() sets the title and the tooltip again each time it runs. The first rebuild comes last,
// when the bar and body_ are already packed.
QualityStatusScreen::QualityStatusScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("qc-status-bar", tr("qcQualityStatus", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      refresh_(fw::ui::lucide::refreshCw, tr("qcRetry", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("qc-status-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  refresh_.set_name("qc-status-refresh");
  refresh_.signal_clicked().connect([this] { container_.invalidate(plantQualityStatusProvider); });
  bar_.addAction(refresh_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

void QualityStatusScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("qcQualityStatus", language));
  refresh_.set_tooltip_text(tr("qcRetry", language));
  const auto status = ref_.watch(plantQualityStatusProvider);
  // An error counts only once loading has stopped, so a retry after a failure shows the loading
  // view and not the old error.
  if (status.hasError() && !status.isLoading()) {
    fw::debugLog(kLogPrefix, "the status did not load");
    return body_.display(
        *Gtk::make_managed<QcLoadFailedView>(language, [this] { container_.invalidate(plantQualityStatusProvider); }));
  }
  // While the provider is loading, even an earlier value is not shown: the cards give way to the
  // loading view until the new answer is in.
  if (status.isLoading() || !status.hasValue()) return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  // Either permission is enough; the second is asked for only when the first is not granted.
  const bool mayOpenCalibration = ref_.watch(hasOrgPermissionProvider("calibration.read")) ||
                                  ref_.watch(hasOrgPermissionProvider("calibration.manage"));
  showStatus(status.requireValue(), language, mayOpenCalibration);
}

// The card is first named after the warning's id. When it is tappable, that name goes to the
// button around it and the card takes a generic one, so a lookup by id finds the widget that
// reacts to clicks.
Gtk::Widget& QualityStatusScreen::calibrationCard(const CalibrationWarning& warning, const std::string& language,
                                                  bool tappable) {
  const std::string name = "qc-calibration-" + warning.id;
  Gtk::Box& card = rowCard(name, &coloured(fw::ui::lucide::scale, kLabRed), warning.name,
                           calibrationLine(warning, container_.read(orgTimezoneProvider), language), true);
  if (!tappable) return card;
  card.set_name("qc-calibration-card");
  auto& chevron = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
  chevron.set_name(name + "-open");
  chevron.set_valign(Gtk::ALIGN_CENTER);
  card.pack_end(chevron, Gtk::PACK_SHRINK);
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  applyFixedStyle(button, "button { padding: 0; background-image: none; border: none; }");
  button.add(card);
  // The id and name are copied because `warning` refers into a status that a reload can replace
  // while this handler still exists.
  button.signal_clicked().connect([this, id = warning.id, title = warning.name] {
    fw::spawn(showCalibrationSheet(*this, container_, router_, id, title), kLogPrefix);
  });
  return button;
}

// Builds the whole column anew on each call and updates no card in place. A section without
// entries leaves out its heading too.
void QualityStatusScreen::showStatus(const PlantQualityStatus& status, const std::string& language,
                                     bool mayOpenCalibration) {
  auto& column = labColumn();
  // A clear status with even one time-limit row gets no all-clear card, just the time-limit
  // section.
  if (status.isClear() && status.timeLimits.empty()) {
    auto& card = rowCard("qc-all-clear", &coloured(fw::ui::lucide::badgeCheck, kLabGreen), tr("qcAllClear", language),
                         std::nullopt, false);
    column.pack_start(card, Gtk::PACK_SHRINK);
  }
  if (!status.outOfCalibration.empty() || !status.overdueCalibrations.empty()) {
    heading(column, "calibration", tr("qcCalibration", language));
    // One heading covers both lists, and their order here is the order of the cards: two out of
    // calibration and one overdue give three cards, the overdue one last.
    for (const auto* list : {&status.outOfCalibration, &status.overdueCalibrations})
      for (const CalibrationWarning& warning : *list)
        column.pack_start(calibrationCard(warning, language, mayOpenCalibration), Gtk::PACK_SHRINK);
  }
  if (!status.heldMixes.empty()) {
    heading(column, "held-mixes", tr("qcHeldMixes", language));
    for (const HeldMix& mix : status.heldMixes)
      column.pack_start(rowCard("qc-held-mix-" + mix.id, Gtk::make_managed<QcHeldBadge>(language),
                                mix.code + " · " + mix.name, mix.reason, false),
                        Gtk::PACK_SHRINK);
  }
  if (!status.heldTrips.empty()) {
    heading(column, "held-loads", tr("qcHeldLoads", language));
    for (const HeldTrip& trip : status.heldTrips)
      column.pack_start(
          rowCard("qc-held-trip-" + trip.id, Gtk::make_managed<QcHeldBadge>(language),
                  loadTitle(trip.deliveryNoteNumber, trip.tripNumber, language),
                  dotJoined({trip.mixCode, tr("clientTrip_" + trip.status, language), trip.reason}), false),
          Gtk::PACK_SHRINK);
  }
  if (!status.timeLimits.empty()) {
    heading(column, "time-limits", tr("qcTimeLimits", language));
    for (const TimeLimitRow& row : status.timeLimits)
      column.pack_start(*Gtk::make_managed<TimeLimitCard>(row, language), Gtk::PACK_SHRINK);
  }
  body_.display(pullList("qc-status-list", column, [this] { fw::spawn(refresh(this), kLogPrefix); }));
}

// Invalidating comes before waiting, since the previous answer may already be settled and would
// otherwise end the wait at once. The awaited value is dropped because build() gets the status
// through its own watch. Nothing reads `self` after the wait, as the screen may be gone by then.
fw::Task<void> QualityStatusScreen::refresh(QualityStatusScreen* self) {
  fw::ProviderContainer* container = &self->container_;
  container->invalidate(plantQualityStatusProvider);
  try {
    fw::Task<PlantQualityStatus> settled =
        awaitSettled(*container, plantQualityStatusProvider, self->lifetime_.cancellable());
    co_await std::move(settled);
  } catch (...) {
    // the screen shows the failure through the provider's state
    logUnlessCancelled(kLogPrefix, "the status was not refreshed", std::current_exception());
  }
}

}  // namespace app
