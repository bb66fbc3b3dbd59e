#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>

#include <functional>
#include <string>

namespace app {

// What a lab screen shows when its data did not load: "qcLoadFailed" centred above an
// outlined "qcRetry" button that runs `retry`. Widget names: qc-load-failed,
// qc-load-failed-retry.
class QcLoadFailedView : public Gtk::Box {
 public:
  QcLoadFailedView(const std::string& language, std::function<void()> retry);

  fw::ui::ActionButton& retryButton() { return retry_; }

 private:
  Gtk::Label text_;
  fw::ui::ActionButton retry_;
};

}  // namespace app
