#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/icon.h>

#include <optional>
#include <string>

namespace app {

// The small gold "Pending" chip beside a record with changes that have not reached the
// server (a row deleted here and not yet confirmed counts too). It follows the scope's
// pending ids: nothing before they first load or when they fail to load, nothing for a
// row that is not among them. Widget name: "pending-" + scope + "-" + row id (the chip).
class PendingBadge : public Gtk::Box {
 public:
  // The container must outlive the badge.
  PendingBadge(fw::ProviderContainer& container, std::string scope, std::string rowId);

  static std::string keyFor(const std::string& scope, const std::string& rowId);

  bool showing() const { return chip_.get_visible(); }

 private:
  void build();

  std::string scope_;
  std::string rowId_;
  Gtk::Box chip_{Gtk::ORIENTATION_HORIZONTAL, 4};
  fw::ui::Icon icon_;
  Gtk::Label text_;
  bool styled_ = false;
  std::optional<bool> known_;  // whether the last read listed the row; none before one or after a failure
  fw::WidgetRef ref_;
};

}  // namespace app
