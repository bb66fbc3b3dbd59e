#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon.h>

#include <memory>
#include <optional>
#include <string>

#include "data/crm/crm_clip_player.h"

namespace app {

// The listen control of a recorded call, shown only to users who may listen to call
// recordings: it asks the server for the call's recordings, downloads the first into a
// private file (0600, in the user's 0700 folder) and plays it; pressed again it stops.
// The file goes when the playback ends, fails or is stopped, and with the control; the
// control's player goes with it too, which ends a playing clip. Widget names:
// crm-clip-<activity id> (the row), crm-clip-listen-<id>, crm-clip-empty-<id>,
// crm-clip-error-<id>.
class CrmCallClipButton : public Gtk::Box {
 public:
  // The container must outlive the control.
  CrmCallClipButton(fw::ProviderContainer& container, std::string activityId, std::string callId);
  ~CrmCallClipButton() override;

  bool loading() const { return loading_; }
  bool playing() const { return playing_; }
  bool noClip() const { return noClip_; }
  const std::optional<std::string>& error() const { return error_; }
  Gtk::Button& button() { return button_; }

  // What a press does: stop while playing, else fetch and play; nothing while loading.
  static fw::Task<void> listen(CrmCallClipButton* self);

 private:
  static fw::Task<void> listenOf(CrmCallClipButton* self, fw::LifetimeToken alive);
  void build();
  void refresh();

  fw::ProviderContainer& container_;
  std::string activityId_;
  std::string callId_;
  std::string language_;
  std::unique_ptr<CrmClipPlayer> player_;
  bool loading_ = false;
  bool playing_ = false;
  bool noClip_ = false;
  std::optional<std::string> error_;
  std::string file_;  // the clip on disk, while there is one
  Gtk::Button button_;
  Gtk::Box buttonRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
  fw::ui::Icon icon_;
  Gtk::Label text_;
  Gtk::Label empty_;
  Gtk::Label errorText_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
