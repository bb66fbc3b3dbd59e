#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <functional>
#include <string>

#include "data/quality/quality_complaint.h"

namespace app {

// One of the customer's complaints: the number and category with the status chip, the
// description in at most two lines, the received day and the delivery note when there are
// any, and the company's answer in teal when there is one. A tap runs `onOpen`.
// Widget names: qm-complaint-<id>, qm-complaint-status-<id>, qm-complaint-meta-<id>,
// qm-complaint-response-<id>.
class ClientComplaintCard : public Gtk::Button {
 public:
  ClientComplaintCard(const QualityComplaint& complaint, const std::string& language, const std::string& zone,
                      std::function<void()> onOpen);

 private:
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 6};
};

}  // namespace app
