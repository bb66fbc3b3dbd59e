#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <string>

#include "data/quality/non_conformity.h"

namespace app {

// One non-conformity in the list: the number and the status chip, the headline in at most
// two lines, then the severity chip with the source and the day (detected, else recorded).
// A tap runs `onOpen`. Widget names: qm-nc-<id>, qm-nc-status-<id>, qm-nc-headline-<id>,
// qm-nc-meta-<id>.
class NcCard : public Gtk::Button {
 public:
  NcCard(const NonConformity& nc, const std::string& language, const std::string& zone, std::function<void()> onOpen);

 private:
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 6};
};

}  // namespace app
