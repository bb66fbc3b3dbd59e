#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/progress_line.h>

#include <string>
#include <string_view>

#include "data/lab/plant_quality_status.h"

namespace app {

// One load with its running time limit: the delivery note number (else "#" and the trip
// number, else "#—") in bold with the time-limit chip at the end; the vehicle, plate, mix
// and trip status; a bar filled to elapsed over limit in the rule's colour; and "qcExceededBy"
// or "qcRemaining" in that colour. On the red tint when exceeded. Widget names:
// qc-limit-<trip id>, qc-limit-title, qc-limit-details, qc-limit-bar, qc-limit-line.
class TimeLimitCard : public Gtk::Box {
 public:
  TimeLimitCard(const TimeLimitRow& row, const std::string& language);

  Glib::ustring title() const { return title_.get_text(); }
  Glib::ustring details() const { return details_.get_text(); }
  Glib::ustring line() const { return line_.get_text(); }
  double fill() const { return bar_.get_fraction(); }

 private:
  Gtk::Box head_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  Gtk::Label details_;
  fw::ui::ProgressLine bar_;
  Gtk::Label line_;
};

// The title of a load as people know it: its delivery note number, else "Load 6" with the
// trip number (isolated in Arabic), or "Load —" when that is unknown too.
std::string loadTitle(const std::optional<std::string>& deliveryNoteNumber,
                      const std::optional<std::int64_t>& tripNumber, std::string_view language);

// The items that are present joined by " · ".
std::string dotJoined(const std::vector<std::optional<std::string>>& items);

}  // namespace app
