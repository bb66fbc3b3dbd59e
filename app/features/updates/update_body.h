#pragma once

#include <gtkmm/box.h>

#include <functional>

#include "features/updates/update_view_model.h"

namespace app {

// The shared content of the update banner and of the mandatory page: release, size,
// notes, the phase's progress or text, the error line and the buttons. Made anew for
// every state; `onAction` runs the chosen operation.
class UpdateBody : public Gtk::Box {
 public:
  static constexpr const char* kKey = "update-body";

  UpdateBody(const UpdateBodyView& view, bool mandatory, const std::string& language,
             std::function<void(UpdateAction)> onAction);

 private:
  void addNotes(const std::string& notes, bool mandatory);
  void addButtons(const std::vector<UpdateButton>& buttons, bool mandatory, const std::string& language);

  std::function<void(UpdateAction)> onAction_;
};

}  // namespace app
