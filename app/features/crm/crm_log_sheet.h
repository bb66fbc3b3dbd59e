#pragma once

#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>
#include <ui/icon.h>
#include <ui/icon_button.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/crm/crm_activity.h"
#include "data/crm/crm_client.h"
#include "features/crm/crm_display.h"
#include "features/crm/crm_log_sheet_state.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The layout of the activity log sheet over its state: the header (title, client and
// number, close) and the save button stay while the form between them scrolls. Widget
// names: crm-log-sheet, crm-log-title, crm-log-subtitle, crm-log-close, crm-<kind>,
// crm-<direction>, crm-<outcome>, crm-summary, crm-body, crm-mentions with
// crm-mention-<contact id> and crm-mention-team-<user id>, crm-contact-name,
// crm-contact-phone, crm-contact-import, crm-duration, crm-follow-1, crm-follow-3,
// crm-follow-7, crm-follow-pick, crm-follow-clear, crm-urgent, crm-save-number,
// crm-log-error, crm-log-save.
class CrmLogSheet : public Gtk::Box {
 public:
  static constexpr const char* kKey = "crm-log-sheet";

  // The container must outlive the sheet.
  CrmLogSheet(fw::ProviderContainer& container, CrmLogSheetArgs args);
  ~CrmLogSheet() override;

  CrmLogSheetState& state() { return *state_; }
  Gtk::TextView& bodyView() { return body_; }

 private:
  void build();
  void refresh();
  void refreshMentions();
  void syncText(Gtk::Entry& entry, const std::string& text);
  void buildChipRow(Gtk::FlowBox& row, const std::string& title, std::map<std::string, crm_ui::Chip*>& chips,
                    bool withIcons, const std::function<void(const std::string&)>& pick);
  void startSave();
  void closeWith(const CrmActivity& activity);

  fw::ProviderContainer& container_;
  std::string language_;
  std::unique_ptr<CrmLogSheetState> state_;
  struct SnackTarget;
  std::shared_ptr<SnackTarget> snack_;
  bool syncing_ = false;
  std::string mentionsShown_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box heading_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label title_;
  Gtk::Label subtitle_;
  fw::ui::IconButton close_;
  Gtk::ScrolledWindow scroll_;
  Gtk::Box form_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::FlowBox kinds_;
  Gtk::FlowBox directions_;
  Gtk::FlowBox outcomes_;
  std::map<std::string, crm_ui::Chip*> kindChips_;
  std::map<std::string, crm_ui::Chip*> directionChips_;
  std::map<std::string, crm_ui::Chip*> outcomeChips_;
  Gtk::Entry summary_;
  Gtk::TextView body_;
  Gtk::FlowBox mentions_;
  Gtk::Box nameRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon nameIcon_;
  Gtk::Entry contactName_;
  Gtk::Box phoneRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Entry contactPhone_;
  fw::ui::IconButton import_;
  Gtk::Box durationRow_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Box durationLine_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon durationIcon_;
  Gtk::Entry duration_;
  Gtk::FlowBox follow_;
  std::map<int, crm_ui::Chip*> presetChips_;
  crm_ui::Chip* pickChip_ = nullptr;
  crm_ui::Chip* clearChip_ = nullptr;
  crm_ui::Chip* urgentChip_ = nullptr;
  Gtk::CheckButton saveNumber_;
  Gtk::Label error_;
  Gtk::Button save_;
  Gtk::Box saveRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon saveIcon_;
  Gtk::Spinner saveSpinner_;
  Gtk::Label saveText_;
};

// Opens the sheet on which one conversation with `client` is logged, over the window of
// `context`, and gives the activity it was saved as (logged online or queued offline),
// or none when the sheet was closed without saving. `kind` is the kind chosen at first,
// `contactPhone` a number to prefill (the one just dialled), `leadId` the lead the
// activity also belongs to. An opener without a client passes one with an empty id and a
// name. The container must outlive the sheet.
fw::Task<std::optional<CrmActivity>> showCrmLogSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                     CrmClient client, std::string kind = "whatsapp",
                                                     std::optional<std::string> contactPhone = std::nullopt,
                                                     std::optional<std::string> leadId = std::nullopt);

}  // namespace app
