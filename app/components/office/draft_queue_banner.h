#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <functional>
#include <string>
#include <vector>

#include "data/office/office_api.h"

namespace app::office {

// The drafts of one kind ("order" or "supplier") kept on this computer: nothing while
// there are none; else a lightly tinted card with the waiting count and "Send now", and
// one row per refused draft with its reason (and the records it collides with), "Save
// anyway" for a possible duplicate and "Discard" for each. The container must outlive
// the view. The waiting count is a button that shows the waiting drafts too, each marked
// queued with "Discard" and, when `correct` is given, "Correct", so that one can be
// checked, corrected or withdrawn before it goes. Widget names: draft-queue-banner,
// offShowWaiting, offDraftsWaiting, offSendNow, draft-<key>, draft-title-<key>,
// draft-subtitle-<key>, offKeepBoth-<key>, offCorrect-<key>, offDiscard-<key>.
class DraftQueueBanner : public Gtk::Box {
 public:
  DraftQueueBanner(fw::ProviderContainer& container, std::string kind,
                   std::function<void(const OfficeDraft&)> correct = {});

 private:
  void build();
  // Adds the row and its actions to the card; answers both.
  std::vector<Gtk::Widget*> addRow(const OfficeDraft& draft, const std::string& subtitle, const std::string& lang);
  void showWaitingRows();
  void sendNow();
  void keepBoth(std::string key);
  void discard(std::string key);

  std::string kind_;
  std::function<void(const OfficeDraft&)> correct_;
  bool showWaiting_ = false;
  std::vector<Gtk::Widget*> waitingRows_;  // children of card_, shown on demand
  Gtk::Box card_{Gtk::ORIENTATION_VERTICAL, 4};
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app::office
