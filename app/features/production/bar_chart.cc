/*
 * Draws a bar chart with cairo in two drawing areas, one for the bars and one for their labels.
 * Both divide their width by the number of bars, so the columns line up, and both mirror for
 * right-to-left text. A frame callback raises growth_, which scales the bars, until they reach
 * full height; a click goes through onPress() to tap(), which changes selected_ and with it the
 * header and the dimming.
 */
#include "features/production/bar_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/i18n/number_format.h"
#include "data/production/production_format.h"
#include "features/production/progress_motion.h"

namespace app {

namespace {

constexpr double kRed = 0x39 / 255.0, kGreen = 0x87 / 255.0, kBlue = 0xE5 / 255.0;  // the chart colour
// In microseconds, the unit of the frame clock.
constexpr gint64 kGrowthUs = 700'000;
constexpr double kLabelRowHeight = 16;

}  // namespace

BarChart::BarChart(std::vector<stats::Bar> bars, int height, std::string language)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4), bars_(std::move(bars)), height_(height), language_(std::move(language)) {
  set_name("bar-chart");
  header_.set_name("bar-chart-header");
  header_.set_halign(Gtk::ALIGN_START);
  area_.set_name("bar-chart-bars");
  area_.set_size_request(-1, height_);
  // A drawing area gets no button presses unless it asks for them.
  area_.add_events(Gdk::BUTTON_PRESS_MASK);
  area_.signal_draw().connect(sigc::mem_fun(*this, &BarChart::drawBars), false);
  area_.signal_button_press_event().connect(sigc::mem_fun(*this, &BarChart::onPress), false);
  labelRow_.set_name("bar-chart-labels");
  labelRow_.set_size_request(-1, static_cast<int>(kLabelRowHeight));
  labelRow_.signal_draw().connect(sigc::mem_fun(*this, &BarChart::drawLabels), false);
  pack_start(header_, Gtk::PACK_SHRINK);
  pack_start(area_, Gtk::PACK_SHRINK);
  pack_start(rule_, Gtk::PACK_SHRINK);
  pack_start(labelRow_, Gtk::PACK_SHRINK);
  refreshHeader();
  tick_ = area_.add_tick_callback(sigc::mem_fun(*this, &BarChart::onTick));
  show_all_children();
}

BarChart::~BarChart() {
  // A managed chart may outlive its C object, whose destruction already dropped the callback.
  if (tick_ && area_.gobj()) area_.remove_tick_callback(tick_);
}

double BarChart::maximum() const {
  double most = 0;
  for (const stats::Bar& bar : bars_) most = std::max(most, bar.m3);
  return most;
}

// With height 100 and volumes 50, 25 and 0, the heights are 100, 50 and 2: an empty bar still
// shows as a sliver beside filled ones. The test for a positive maximum also avoids dividing by 0.
std::vector<double> BarChart::barHeights() const {
  const double most = maximum();
  std::vector<double> heights;
  for (const stats::Bar& bar : bars_) heights.push_back(most > 0 ? std::max(2.0, height_ * bar.m3 / most) : 0.0);
  return heights;
}

std::vector<std::string> BarChart::labels() const {
  const std::size_t step = stats::labelStep(bars_.size());
  std::vector<std::string> shown;
  // Keeps one entry per bar, so an index here is also a column number. With a step of 2, five bars
  // keep labels 0, 2 and 4.
  for (std::size_t i = 0; i < bars_.size(); ++i) shown.push_back(i % step == 0 ? bars_[i].label : std::string());
  return shown;
}

// An index past the end is ignored, which keeps selected_ valid for the lookup in refreshHeader().
void BarChart::tap(std::size_t index) {
  if (index >= bars_.size()) return;
  selected_ = selected_ == index ? std::nullopt : std::optional<std::size_t>(index);
  refreshHeader();
  area_.queue_draw();
}

void BarChart::refreshHeader() {
  if (!selected_) {
    header_.set_text(unitLabel("max", language_) + " " + stats::statsVolume(maximum(), language_));
    return;
  }
  const stats::Bar& bar = bars_[*selected_];
  header_.set_text(bar.label + " \u00B7 " + stats::statsVolume(bar.m3, language_) + " \u00B7 " +
                   stats::statsNotes(bar.loads, language_));
}

bool BarChart::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  // The clock starts at the first frame, not in the constructor, so time spent before the chart is
  // on screen does not eat into the growth.
  if (startUs_ < 0) startUs_ = now;
  growth_ = easeOutCubic(static_cast<double>(now - startUs_) / kGrowthUs);
  area_.queue_draw();
  if (growth_ < 1) return true;
  // Returning false removes the callback, so the id is cleared to keep the destructor from
  // removing it again.
  tick_ = 0;
  return false;
}

bool BarChart::onPress(GdkEventButton* event) {
  // Both tests guard the divisions below.
  if (bars_.empty() || area_.get_allocated_width() <= 0) return false;
  const double column = static_cast<double>(area_.get_allocated_width()) / bars_.size();
  double x = event->x;
  if (get_direction() == Gtk::TEXT_DIR_RTL) x = area_.get_allocated_width() - x;
  // At width 300 with 6 bars a column is 50 wide, so x = 120 gives 2.4 and picks bar 2; mirrored,
  // x becomes 180 and picks bar 3. The clamp turns x = 300, which would give 6, into the last bar,
  // 5.
  tap(static_cast<std::size_t>(std::clamp(x / column, 0.0, static_cast<double>(bars_.size() - 1))));
  return true;
}

bool BarChart::drawBars(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (bars_.empty()) return true;
  const double width = area_.get_allocated_width();
  const double column = width / bars_.size();
  const bool rtl = get_direction() == Gtk::TEXT_DIR_RTL;
  const std::vector<double> heights = barHeights();
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    const double h = heights[i] * growth_;
    if (h <= 0) continue;
    // Leaves a 2 pixel gap between bars, one on each side of a column.
    const double w = std::max(0.0, column - 2);
    // At width 300 with 6 bars, bar 0 starts at 1, or at 251 when mirrored.
    const double left = (rtl ? width - (i + 1) * column : i * column) + 1;
    const double top = height_ - h;
    // The corner radius shrinks with the bar, so a bar 2 pixels high gets a radius of 2 at most
    // and the arcs stay inside it.
    const double r = std::min({3.0, w / 2, h});
    cr->begin_new_sub_path();
    cr->move_to(left, height_);
    cr->line_to(left, top + r);
    // With y pointing down, this quarter turn runs from the left edge to the top, and the next
    // from the top to the right edge.
    cr->arc(left + r, top + r, r, M_PI, 3 * M_PI / 2);
    cr->arc(left + w - r, top + r, r, 3 * M_PI / 2, 2 * M_PI);
    cr->line_to(left + w, height_);
    cr->close_path();
    const bool dim = selected_ && *selected_ != i;
    cr->set_source_rgba(kRed, kGreen, kBlue, dim ? 0.45 : 1.0);
    cr->fill();
  }
  return true;
}

bool BarChart::drawLabels(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (bars_.empty()) return true;
  const double width = labelRow_.get_allocated_width();
  const double column = width / bars_.size();
  const bool rtl = get_direction() == Gtk::TEXT_DIR_RTL;
  const std::vector<std::string> shown = labels();
  // Taken from the style, so the labels follow the theme, unlike the fixed bar colour.
  auto color = labelRow_.get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
  cr->set_source_rgba(color.get_red(), color.get_green(), color.get_blue(), color.get_alpha());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i].empty()) continue;
    auto layout = labelRow_.create_pango_layout(shown[i]);
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    // Mirrored labels end at the right edge of their column: at width 300 with 6 bars, a label 30
    // wide under bar 1 starts at 300 - 50 - 30 = 220.
    const double x = rtl ? width - i * column - w : i * column;
    cr->move_to(x, 0);
    layout->show_in_cairo_context(cr);
  }
  return true;
}

}  // namespace app
