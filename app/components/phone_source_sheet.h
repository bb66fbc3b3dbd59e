#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon.h>
#include <ui/list_row.h>
#include <ui/row_list.h>

namespace app {

// Where a phone number is imported from.
enum class PhoneSource { contacts, callHistory };

// The content of the sheet that asks where to import a phone number from: a header and
// one row per source. Choosing a row closes the sheet with that PhoneSource.
// Widget names: phone-source-contacts, phone-source-history.
class PhoneSourceSheet : public Gtk::Box {
 public:
  static constexpr const char* kContactsKey = "phone-source-contacts";
  static constexpr const char* kHistoryKey = "phone-source-history";

  // The container must outlive the sheet.
  explicit PhoneSourceSheet(fw::ProviderContainer& container);

  void choose(PhoneSource source);

 private:
  void build();

  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 10};
  fw::ui::Icon headerIcon_;
  Gtk::Label title_;
  fw::ui::RowList rows_{"phone-source"};
  fw::ui::ListRow contacts_{kContactsKey, ""};
  fw::ui::ListRow history_{kHistoryKey, ""};
  fw::ui::Icon contactsIcon_;
  fw::ui::Icon historyIcon_;
  fw::WidgetRef ref_;
};

}  // namespace app
