#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>
#include <state/scoped_connection.h>
#include <state/widget_ref.h>
#include <ui/list_row.h>
#include <ui/row_list.h>
#include <ui/text_field.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/production/customer_create.h"
#include "data/sync/one_shot_timers.h"

namespace app {

// Makes a customer from the typed name (the create dialog); none when nothing was made.
using AddCustomer = std::function<fw::Task<std::optional<CustomerChoice>>(Gtk::Widget& context, std::string name)>;

// Finds a plant customer as the user types and closes the enclosing modal with the
// chosen (or created) CustomerChoice. The list follows the text 300 ms after the last
// key; the add row shows for users who may add while no loaded customer has the typed
// name. Closing its modal drops a search still waiting for its pause, before anything
// else of the sheet goes. Widget names: customer-search, customer-add, customer-row-<id>,
// customer-avatar-<id>, customer-none, customer-retry, customer-loading.
class CustomerSearchSheet : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kDebounce{300};

  CustomerSearchSheet(fw::ProviderContainer& container, AddCustomer addCustomer,
                      OneShotTimers timers = mainLoopTimers());
  ~CustomerSearchSheet() override;

  fw::ui::TextField& search() { return search_; }
  const std::string& activeQuery() const { return activeQuery_; }
  fw::Task<void> add();

 protected:
  void on_map() override;

 private:
  void build();
  void onTyped();
  void updateAddRow(const std::vector<PlantCustomer>& loaded);
  void choose(CustomerChoice choice);

  fw::ProviderContainer& container_;
  AddCustomer addCustomer_;
  OneShotTimers timers_;
  fw::Subscription debounce_;
  std::string activeQuery_;
  std::vector<PlantCustomer> loaded_;
  fw::ui::TextField search_;
  fw::ui::RowList addList_{"customer-add-list"};
  fw::ui::ListRow addRow_{"customer-add", ""};
  Gtk::Separator divider_;
  Gtk::Box results_{Gtk::ORIENTATION_VERTICAL, 0};
  std::vector<std::unique_ptr<Gtk::Widget>> shown_;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
  fw::ScopedConnection modalClosed_;
};

// Opens the customer search in a modal sheet over `context` and completes when it closes:
// with the customer picked or made in it (through the create dialog), or none when it
// was dismissed. Throws std::logic_error when `context` is in no window host. The
// container must outlive the sheet.
fw::Task<std::optional<CustomerChoice>> searchCustomer(Gtk::Widget& context, fw::ProviderContainer& container);

}  // namespace app
