/*
 * Shows a ranked list whose bars glide from the length they have to the length they should get.
 * setItems() takes new figures: it fixes the start and end share of each row, resets the motion,
 * lets build() recreate the widgets and sees to it that a tick callback runs. onTick() then
 * advances progress_ and queues redraws, and drawBar() turns the progress into pixels. rows_ and
 * the widgets must change together, because the draw and click handlers find their row by index
 * and onTick() follows the bar pointers.
 */
#include "features/production/stats_ranking.h"

#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/grid.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/style_class.h>

#include <algorithm>
#include <utility>

#include "base/i18n/number_format.h"
#include "data/production/production_format.h"
#include "data/production/stats_rules.h"
#include "features/production/progress_motion.h"

namespace app {

namespace {

// Cairo takes colour parts from 0 to 1, so each byte is divided by 255: 0x87 is 135, which gives
// about 0.53.
constexpr double kRed = 0x39 / 255.0, kGreen = 0x87 / 255.0, kBlue = 0xE5 / 255.0;  // the chart colour
// The frame clock counts in microseconds, so this is 0.6 seconds.
constexpr gint64 kMotionUs = 600'000;
constexpr int kBarHeight = 4;

Gtk::Label& rankingText(const std::string& text, const char* styleClass) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.get_style_context()->add_class(styleClass);
  return label;
}

}  // namespace

// setItems() comes last because it builds the rows at once, and build() reads the empty text, the
// language, the callback and embedded_.
StatsRanking::StatsRanking(std::vector<StatsItem> items, std::string empty, std::function<void(const StatsItem&)> onTap,
                           bool embedded, std::string language)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      empty_(std::move(empty)),
      language_(std::move(language)),
      onTap_(std::move(onTap)),
      embedded_(embedded) {
  set_name("stat-ranking");
  setItems(std::move(items));
}

StatsRanking::~StatsRanking() {
  // A managed ranking may outlive its C object, whose destruction already dropped the callback.
  if (tick_ && gobj()) remove_tick_callback(tick_);
}

std::vector<double> StatsRanking::shares() const {
  std::vector<double> shares;
  for (const Row& row : rows_) shares.push_back(row.to);
  return shares;
}

// Moves in a straight line between the two shares: from 0.2 to 0.6 at progress 0.5 gives 0.4. Any
// easing is already in progress_.
double StatsRanking::shownShare(const Row& row) const { return row.from + (row.to - row.from) * progress_; }

std::vector<double> StatsRanking::shownShares() const {
  std::vector<double> shown;
  for (const Row& row : rows_) shown.push_back(shownShare(row));
  return shown;
}

std::vector<double> StatsRanking::barLengths() const {
  std::vector<double> lengths;
  for (const Row& row : rows_) lengths.push_back(std::max(2.0, shownShare(row) * row.bar->get_allocated_width()));
  return lengths;
}

void StatsRanking::setItems(std::vector<StatsItem> items) {
  // Starting at 0 covers an empty list and one without volume; the test below then gives share 0
  // instead of dividing by zero. Volumes of 40, 30 and 10 give shares of 1, 0.75 and 0.25.
  double most = 0;
  for (const StatsItem& item : items) most = std::max(most, item.m3);
  std::vector<Row> rows;
  for (StatsItem& item : items) {
    Row row;
    // The old rows are read before rows_ and progress_ are replaced, since shownShare() needs
    // both. A bar halfway from 0 to 1 thus sets out from 0.5 and does not jump. An id not seen
    // before keeps the default start of 0.
    for (const Row& old : rows_)
      if (old.item.id == item.id) row.from = shownShare(old);
    row.to = most > 0 ? item.m3 / most : 0;
    row.item = std::move(item);
    rows.push_back(std::move(row));
  }
  rows_ = std::move(rows);
  progress_ = 0;
  startUs_ = -1;
  build();
  // A callback that still runs is kept and simply starts over, as startUs_ is negative again. A
  // second one would only repeat the work.
  if (!tick_) tick_ = add_tick_callback(sigc::mem_fun(*this, &StatsRanking::onTick));
}

void StatsRanking::build() {
  // The old widgets go first, and with them the handlers that hold indexes into the earlier rows.
  if (content_) remove(*content_);
  content_ = nullptr;
  if (rows_.empty()) {
    auto& empty = rankingText(empty_, fw::ui::style::bodySmall);
    empty.set_name("stat-ranking-empty");
    empty.set_line_wrap(true);
    empty.set_halign(Gtk::ALIGN_START);
    content_ = &empty;
  } else {
    auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const StatsItem& item = rows_[i].item;
      auto& grid = *Gtk::make_managed<Gtk::Grid>();
      grid.set_column_spacing(8);
      grid.set_row_spacing(4);
      auto& rank = rankingText(std::to_string(i + 1), fw::ui::style::labelSmall);
      rank.set_width_chars(3);
      rank.set_xalign(0);
      auto& name = rankingText(item.label + (item.detail ? " \u00B7 " + *item.detail : std::string()),
                               fw::ui::style::titleSmall);
      name.set_name("stat-row-label");
      name.set_ellipsize(Pango::ELLIPSIZE_END);
      name.set_hexpand(true);
      name.set_xalign(0);
      auto& figures =
          rankingText(stats::statsVolume(item.m3, language_) + " \u00B7 " + stats::statsNotes(item.loads, language_),
                      fw::ui::style::bodySmall);
      figures.set_name("stat-row-figures");
      auto& bar = *Gtk::make_managed<Gtk::DrawingArea>();
      bar.set_name("stat-row-bar");
      bar.set_size_request(-1, kBarHeight);
      bar.set_hexpand(true);
      bar.signal_draw().connect([this, i](const Cairo::RefPtr<Cairo::Context>& cr) { return drawBar(cr, i); }, false);
      rows_[i].bar = &bar;
      grid.attach(rank, 0, 0);
      grid.attach(name, 1, 0);
      grid.attach(figures, 2, 0);
      // The bar spans the columns of the name and the figures and leaves the rank's column free.
      grid.attach(bar, 1, 1, 2, 1);
      Gtk::Widget* row = &grid;
      if (onTap_) {
        auto& button = *Gtk::make_managed<Gtk::Button>();
        button.set_relief(Gtk::RELIEF_NONE);
        button.add(grid);
        button.signal_clicked().connect([this, i] { onTap_(rows_[i].item); });
        row = &button;
      }
      row->set_name("stat-row-" + item.id);
      list.pack_start(*row, Gtk::PACK_SHRINK);
    }
    content_ = &list;
    if (!embedded_) {
      auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
      scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
      scroller.set_vexpand(true);
      scroller.add(list);
      content_ = &scroller;
    }
  }
  pack_start(*content_, embedded_ ? Gtk::PACK_SHRINK : Gtk::PACK_EXPAND_WIDGET);
  content_->show_all();
}

bool StatsRanking::drawBar(const Cairo::RefPtr<Cairo::Context>& cr, std::size_t index) {
  const Gtk::Widget& bar = *rows_[index].bar;
  const double width = bar.get_allocated_width();
  // At a width of 200, share 0.25 gives 50 pixels, while share 0.004 would give 0.8 and is raised
  // to 2. The outer minimum keeps the bar inside an area narrower than that.
  const double length = std::min(width, std::max(2.0, shownShare(rows_[index]) * width));
  // In right-to-left text the bar grows from the right edge: 50 of 200 pixels start at 150.
  const double left = get_direction() == Gtk::TEXT_DIR_RTL ? width - length : 0;
  cr->rectangle(left, 0, length, bar.get_allocated_height());
  cr->set_source_rgb(kRed, kGreen, kBlue);
  cr->fill();
  return true;
}

bool StatsRanking::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  // The motion is timed from the first frame that arrives, not from the call of setItems(), so a
  // wait before that frame skips none of it.
  if (startUs_ < 0) startUs_ = now;
  progress_ = easeOutCubic(static_cast<double>(now - startUs_) / kMotionUs);
  // Redraws are queued before the test for the end, so the last frame is drawn with the final
  // progress too.
  for (const Row& row : rows_) row.bar->queue_draw();
  if (progress_ < 1) return true;
  // Returning false removes the callback. The zero tells the destructor that nothing is left to
  // remove and lets the next setItems() register a new one.
  tick_ = 0;
  return false;
}

}  // namespace app
