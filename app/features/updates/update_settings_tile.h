#pragma once

#include <state/widget_ref.h>
#include <ui/card.h>
#include <ui/icon.h>
#include <ui/list_row.h>
#include <ui/loading_spinner.h>
#include <ui/row_list.h>

namespace app {

// The card of the application settings that shows the running version and the updater's
// state, and checks by hand when tapped; its spinner (update-settings-spinner) turns only
// while a check runs.
class UpdateSettingsTile : public fw::ui::Card {
 public:
  static constexpr const char* kKey = "update-check-tile";

  explicit UpdateSettingsTile(fw::ProviderContainer& container);

 private:
  void build();
  void onActivated();

  fw::WidgetRef ref_;
  fw::ui::RowList list_{"update-check-list"};
  fw::ui::ListRow row_{kKey, ""};
  fw::ui::Icon icon_;
  fw::ui::LoadingSpinner spinner_{20};
};

}  // namespace app
