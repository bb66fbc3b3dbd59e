#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon_button.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/crm/crm_activity.h"
#include "data/crm/crm_client.h"
#include "features/crm/crm_list_screen.h"

namespace fw {
class Router;
}

namespace app {

// One promised call-back: whose it is, the promise's summary, when it is due, urgent,
// late, when it was promised and whether a later conversation covered it. An alert
// (urgent or late, not covered) is red with a red border; a covered one is dimmed.
// Managers get a log button. Widget names: crm-followup-<id>, crm-followup-title,
// crm-followup-summary, crm-followup-line, crm-followup-log-<id>.
class FollowUpRow : public Gtk::Button {
 public:
  struct Facts {
    bool superseded = false;
    bool canManage = false;
    std::int64_t nowMs = 0;
  };

  FollowUpRow(fw::Ref& ref, const CrmActivity& followUp, Facts facts, std::function<void()> onOpen,
              std::function<void()> onLog);

  // A client with the follow-up's client id and its best name.
  static CrmClient clientOf(const CrmActivity& followUp);
  static bool onLead(const CrmActivity& followUp);

  bool alert() const { return alert_; }
  std::string titleText() const { return title_->get_text(); }
  std::string lineText() const { return line_->get_text(); }
  fw::ui::IconButton* logButton() { return log_; }

 private:
  bool alert_ = false;
  Gtk::Label* title_ = nullptr;
  Gtk::Label* line_ = nullptr;
  fw::ui::IconButton* log_ = nullptr;
};

// The screen of "/more/follow-ups": every open follow-up of the organisation, the most
// pressing first. Without CRM access, or on a 403, the locked view. Widget names:
// crm-follow-ups-screen, crm-follow-ups-bar, crm-follow-ups-refresh, crm-follow-ups-list,
// crm-follow-ups-intro.
class FollowUpsScreen : public CrmListScreen {
 public:
  // The container and the router must outlive the screen.
  FollowUpsScreen(fw::ProviderContainer& container, fw::Router& router);

 private:
  void buildContent(const std::string& language) override;
  void refresh() override;
  void open(const CrmActivity& followUp);
  void log(const CrmActivity& followUp);
};

}  // namespace app
