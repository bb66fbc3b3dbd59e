#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/icon_button.h>

#include <functional>
#include <memory>
#include <string>

#include "data/crm/crm_client.h"

namespace fw {
class Ref;
}

namespace app {

// One client of the work queue: the last conversation's kind (an orange question mark
// and outline for a client never called), its age, the contact, and a status line with
// the next follow-up, the order count and the unsent marker; red when the follow-up is
// overdue, gold while activities wait to be sent, slate otherwise. Managers get a log
// button, readers a chevron. Texts are read through `ref` (clock, zone, language).
// Widget names: crm-client-<id>, crm-row-title, crm-row-first, crm-row-contact,
// crm-row-status, crm-quick-<id> or crm-row-chevron.
class CrmClientRow : public Gtk::Button {
 public:
  struct Facts {
    bool canManage = false;
    bool pending = false;
    std::int64_t nowMs = 0;
  };

  CrmClientRow(fw::Ref& ref, const CrmClient& client, Facts facts, std::function<void()> onOpen,
               std::function<void()> onLog);

  bool neverCalled() const { return neverCalled_; }
  std::string statusText() const;
  std::string statusColor() const { return statusColor_; }
  fw::ui::IconButton* logButton() { return log_; }

 private:
  bool neverCalled_ = false;
  std::string statusColor_;
  Gtk::Label* status_ = nullptr;
  fw::ui::IconButton* log_ = nullptr;
};

}  // namespace app
