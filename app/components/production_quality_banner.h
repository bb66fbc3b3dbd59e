#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon.h>

#include <string>
#include <vector>

#include "data/production/production_data.h"

namespace app {

// The lines of the banner for a day, in order: the calibration warnings, the held mixes
// and the number of loads past their time limit, each only when it has entries. None for
// a clear day.
std::vector<std::string> qualityBannerLines(const ProductionDay& day, std::string_view language);

// The red card over the production board that says what quality is holding back: titled
// "Quality warnings", one line per group. Hidden for a clear day. When the user may open
// "/production/quality" it shows a chevron and a click opens that route. Widget names:
// qc-board-banner, qc-board-banner-lines, qc-board-banner-open.
class ProductionQualityBanner : public Gtk::Box {
 public:
  static constexpr const char* kKey = "qc-board-banner";

  // The container must outlive the banner.
  ProductionQualityBanner(fw::ProviderContainer& container, ProductionDay day);

  Glib::ustring lines() const { return lines_.get_text(); }
  bool opens() const { return open_.get_visible(); }

 private:
  void build();

  fw::ProviderContainer& container_;
  ProductionDay day_;
  fw::ui::Icon warning_;
  Gtk::Box text_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label lines_;
  Gtk::Button open_;
  fw::ui::Icon chevron_;
  fw::WidgetRef ref_;
};

}  // namespace app
