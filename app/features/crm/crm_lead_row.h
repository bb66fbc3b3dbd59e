#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <functional>
#include <string>

#include "data/crm/crm_lead.h"
#include "features/crm/crm_display.h"

namespace fw {
class Ref;
}

namespace app {

// The status's name in its colour on a rounded tint. Widget name: crm-lead-status-<status>.
class CrmLeadStatusPill : public crm_ui::Pill {
 public:
  CrmLeadStatusPill(fw::Ref& ref, const std::string& status);
};

// One lead of the work queue: its source's icon in its status's colour, the company (else
// the name), the name, phone and source, the last contact (or "Never called" while
// unsent, "No entry" otherwise) with the entry count when there is no company, and a
// line for the follow-up owed and the unsent state: red when overdue, gold while unsent,
// grey otherwise. An overdue lead has a red border; a won or lost one is dimmed. Texts
// are read through `ref` (clock, zone, language). Widget names: crm-lead-card-<id>,
// crm-lead-title, crm-lead-first, crm-lead-last, crm-lead-follow-up.
class CrmLeadRow : public Gtk::Button {
 public:
  struct Facts {
    bool pending = false;
    std::int64_t nowMs = 0;
  };

  CrmLeadRow(fw::Ref& ref, const CrmLead& lead, Facts facts, std::function<void()> onOpen);

  bool overdue() const { return overdue_; }
  std::string titleText() const { return title_->get_text(); }
  std::string firstLine() const { return first_->get_text(); }
  std::string lastLine() const { return last_->get_text(); }
  // The follow-up line; empty when there is none.
  std::string followUpText() const;
  std::string followUpColor() const { return followUpColor_; }

 private:
  bool overdue_ = false;
  Gtk::Label* title_ = nullptr;
  Gtk::Label* first_ = nullptr;
  Gtk::Label* last_ = nullptr;
  Gtk::Label* followUp_ = nullptr;
  std::string followUpColor_;
};

}  // namespace app
