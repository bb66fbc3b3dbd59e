#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include "components/view_slot.h"
#include "data/crm/crm_client.h"

namespace Gtk {
class Widget;
}

namespace app {

// What a client's record shows until its full sheet comes: a note naming the client and
// its conversations, newest first as the record gives them, one activity card each.
// Widget names: crm-client-log, crm-client-log-note, crm-client-log-list.
class CrmClientLog : public Gtk::Box {
 public:
  // The container must outlive the view.
  CrmClientLog(fw::ProviderContainer& container, CrmClient client);

 private:
  void build();

  fw::ProviderContainer& container_;
  CrmClient client_;
  ViewSlot list_;
  fw::WidgetRef ref_;
};

// Opens the view in a sheet over the window of `context`.
void showCrmClientLogSheet(Gtk::Widget& context, fw::ProviderContainer& container, const CrmClient& client);

}  // namespace app
