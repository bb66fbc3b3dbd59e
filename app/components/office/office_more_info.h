#pragma once

#include <gtkmm/box.h>

#include <string>
#include <vector>

#include "components/office/office_width.h"

namespace app::office {

// Secondary facts of a detail pane: on a compact window folded under a closed "More
// information" section, otherwise in a column as wide as the pane. Widget names:
// office-more-info (and more-details inside it on compact windows).
class OfficeMoreInfo : public Gtk::Box {
 public:
  // The children are managed widgets.
  OfficeMoreInfo(std::string language, std::vector<Gtk::Widget*> children);

 private:
  void layOut(int width);

  std::string language_;
  std::vector<Gtk::Widget*> children_;
  int compact_ = -1;
  OfficeWidthWatch width_;
};

}  // namespace app::office
