/*
 * Sums up a production day's quality problems in a banner that shows itself only when there are
 * some. The constructor lays out the widgets once; build() then sets the texts and decides what is
 * visible. The day is fixed at construction, so later builds reflect changes in what ref_ watches,
 * such as the language.
 */
#include "components/production_quality_banner.h"

#include <ui/lucide.h>

#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "data/production/production_format.h"
#include "navigation/router/route_opening.h"
#include "navigation/router/router_provider.h"

namespace app {

namespace {

constexpr const char* kQualityRoute = "/production/quality";

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  // The separator goes before a part once there is text, so one name stands alone and two read "A,
  // B".
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace

std::vector<std::string> qualityBannerLines(const ProductionDay& day, std::string_view language) {
  std::vector<std::string> lines;
  if (!day.calibrationWarnings.empty()) {
    std::vector<std::string> names;
    for (const CalibrationWarning& warning : day.calibrationWarnings) names.push_back(warning.name);
    lines.push_back(tr("qcCalibrationOverdue", language) + ": " + joined(names));
  }
  if (!day.heldMixes.empty()) {
    std::vector<std::string> codes;
    for (const HeldMix& mix : day.heldMixes) codes.push_back(mix.code);
    lines.push_back(tr("qcHeldMixes", language) + ": " + joined(codes));
  }
  int exceeded = 0;
  for (const BoardTrip& trip : day.trips)
    if (trip.timeLimit && trip.timeLimit->exceeded) ++exceeded;
  if (exceeded > 0) lines.push_back(pluralText("qcLoadsOverLimit", exceeded, language));
  return lines;
}

ProductionQualityBanner::ProductionQualityBanner(fw::ProviderContainer& container, ProductionDay day)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10),
      container_(container),
      day_(std::move(day)),
      warning_(fw::ui::lucide::triangleAlert),
      chevron_(fw::ui::lucide::chevronRight),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  // Keeps a parent's show_all() from revealing the banner on a clear day. It also stops show_all()
  // on the banner itself, so the constructor shows the children one by one and leaves open_ to
  // build().
  set_no_show_all(true);
  applyFixedStyle(*this, "* { background-color: rgba(220,53,69,0.15); border-radius: 12px; padding: 10px 12px; }");
  applyFixedStyle(warning_, "* { color: #DC2626; font-size: 18px; }");
  title_.set_halign(Gtk::ALIGN_START);
  applyFixedStyle(title_, "* { font-weight: 800; }");
  lines_.set_name("qc-board-banner-lines");
  lines_.set_halign(Gtk::ALIGN_START);
  lines_.set_xalign(0);
  lines_.set_line_wrap(true);
  text_.pack_start(title_, Gtk::PACK_SHRINK);
  text_.pack_start(lines_, Gtk::PACK_SHRINK);
  open_.set_name("qc-board-banner-open");
  open_.set_relief(Gtk::RELIEF_NONE);
  open_.set_valign(Gtk::ALIGN_CENTER);
  open_.add(chevron_);
  open_.signal_clicked().connect([this] {
    // Without a router the click does nothing.
    if (auto router = container_.read(routerProvider)) router->push(kQualityRoute);
  });
  pack_start(warning_, Gtk::PACK_SHRINK);
  pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  pack_end(open_, Gtk::PACK_SHRINK);
  warning_.show();
  text_.show_all();
  // The chevron is shown even though its button may stay hidden; build() then only has to switch
  // the button.
  chevron_.show();
  ref_.rebuild();
}

void ProductionQualityBanner::build() {
  const std::string language = ref_.watch(localeProvider);
  const std::vector<std::string> lines = qualityBannerLines(day_, language);
  title_.set_text(tr("qcQualityWarnings", language));
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  lines_.set_text(text);
  open_.set_visible(canOpenRoute(ref_, kQualityRoute));
  // The lines alone decide whether the banner appears; a user who may not open the route still
  // sees the warnings, without the button.
  set_visible(!lines.empty());
}

}  // namespace app
