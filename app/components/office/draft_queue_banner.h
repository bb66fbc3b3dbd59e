#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <string>

namespace app::office {

// The drafts of one kind ("order" or "supplier") kept on this computer: nothing while
// there are none; else a lightly tinted card with the waiting count and "Send now", and
// one row per refused draft with its reason (and the records it collides with), "Save
// anyway" for a possible duplicate and "Discard" for each. The container must outlive
// the view. Widget names: draft-queue-banner, offDraftsWaiting, offSendNow,
// draft-<key>, offKeepBoth-<key>, offDiscard-<key>.
class DraftQueueBanner : public Gtk::Box {
 public:
  DraftQueueBanner(fw::ProviderContainer& container, std::string kind);

 private:
  void build();
  void sendNow();
  void keepBoth(std::string key);
  void discard(std::string key);

  std::string kind_;
  Gtk::Box card_{Gtk::ORIENTATION_VERTICAL, 4};
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app::office
