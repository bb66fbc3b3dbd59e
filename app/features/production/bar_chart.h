#pragma once

#include <gtkmm/box.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include <optional>
#include <string>
#include <vector>

#include "data/production/stats_rules.h"

namespace app {

// A statistics bar chart: a header ("max 12 m³", or the selected bar's label, volume and
// count), the bars side by side in equal columns, bottom-aligned with rounded tops, a
// rule and the labels thinned to about six. The bars grow in over 700 ms when first shown.
// A click in a bar's column selects it and dims the others to 45 %; a click on the
// selected bar clears the selection. Widget names: bar-chart, bar-chart-header,
// bar-chart-bars, bar-chart-labels.
class BarChart : public Gtk::Box {
 public:
  // `language` writes the header's numbers, units and counts.
  BarChart(std::vector<stats::Bar> bars, int height, std::string language);
  ~BarChart() override;

  // The scale maximum: the largest volume, from 0.
  double maximum() const;
  // Each bar's full height in pixels: height × volume ÷ maximum, at least 2, and 0 for
  // every bar when the maximum is 0.
  std::vector<double> barHeights() const;
  std::optional<std::size_t> selected() const { return selected_; }
  Glib::ustring header() const { return header_.get_text(); }
  // The label under each bar, empty where the labels are thinned out.
  std::vector<std::string> labels() const;
  // What a click in the column of bar `index` does.
  void tap(std::size_t index);
  double growth() const { return growth_; }

 private:
  bool drawBars(const Cairo::RefPtr<Cairo::Context>& cr);
  bool drawLabels(const Cairo::RefPtr<Cairo::Context>& cr);
  bool onPress(GdkEventButton* event);
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void refreshHeader();

  std::vector<stats::Bar> bars_;
  int height_;
  std::string language_;
  std::optional<std::size_t> selected_;
  Gtk::Label header_;
  Gtk::DrawingArea area_;
  Gtk::Separator rule_;
  Gtk::DrawingArea labelRow_;
  guint tick_ = 0;
  gint64 startUs_ = -1;
  double growth_ = 0;
};

}  // namespace app
