#pragma once

#include <optional>
#include <string>

#include "features/crm/crm_list_screen.h"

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
class PipelineScreen : public CrmListScreen {
 public:
  // The container and the router must outlive the screen.
  PipelineScreen(fw::ProviderContainer& container, fw::Router& router);

  const std::optional<std::string>& track() const { return track_; }

 private:
  void buildContent(const std::string& language) override;
  void buildTracks(const std::string& language);
  void buildBoard(const std::string& language);
  void setTrack(std::optional<std::string> track);
  void refresh() override;
  void add() override;

  std::optional<std::string> track_;
  std::optional<std::string> orgId_;
};

}  // namespace app
