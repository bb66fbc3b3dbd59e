#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <optional>
#include <string>

#include "components/view_slot.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/pipeline": the organisation's deals searched and narrowed to new
// or expansion business on the desktop, their totals, and one column per stage that holds
// deals. Managers start a new deal from it. Without CRM access, or on a 403, the locked
// view. Widget names: crm-pipeline-screen, crm-pipeline-bar, crm-pipeline-refresh,
// crm-deal-search, crm-track-all, crm-track-new, crm-track-expansion,
// crm-pipeline-list, crm-pipeline-intro, crm-add-deal.
class PipelineScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  PipelineScreen(fw::ProviderContainer& container, fw::Router& router);

  Gtk::Entry& searchField() { return search_; }
  const std::optional<std::string>& track() const { return track_; }

 private:
  void build();
  void buildTracks(const std::string& language);
  void buildBoard(const std::string& language);
  void setTrack(std::optional<std::string> track);
  void refresh();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  fw::ui::IconButton refresh_;
  Gtk::Entry search_;
  ViewSlot tracks_;
  Gtk::Overlay overlay_;
  ViewSlot body_;
  fw::ui::ActionButton add_;
  std::optional<std::string> track_;
  std::optional<std::string> orgId_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
