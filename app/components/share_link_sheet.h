#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/chip.h>
#include <ui/icon_button.h>
#include <ui/loading_spinner.h>

#include <array>
#include <optional>
#include <string>

#include "components/share_links.h"

namespace Gtk {
class Widget;
}

namespace app {

// The content of the share-link sheet of one vehicle: the lifetime chips, the create
// button with, once a link exists, copy, send and open; the new address; the error line;
// and the vehicle's active links, each with its revoke button. Results that arrive after
// the sheet went change nothing. Widget names: share-hours-<n>, share-create, share-copy,
// share-send, share-open, share-url, share-error, share-links, share-link-<id> and
// share-link-<id>-revoke.
class ShareLinkSheet : public Gtk::Box {
 public:
  static constexpr std::array<int, 4> kLifetimes = {1, 6, 24, 72};

  // The container must outlive the sheet.
  ShareLinkSheet(fw::ProviderContainer& container, std::string vehicleId, std::string label);

  int chosenHours() const { return hours_; }
  void chooseHours(int hours);
  bool busy() const { return busy_; }
  const std::optional<CreatedShareLink>& lastCreated() const { return created_; }
  std::string errorLine() const { return error_.get_visible() ? std::string(error_.get_text()) : std::string(); }

  void create();
  void revoke(const std::string& id);
  void copy();
  void send();
  void openLink();

  // The WhatsApp address that shares `text`.
  static std::string whatsAppShareUrl(const std::string& text);

 private:
  static fw::Task<void> runCreate(ShareLinkSheet* self, std::string orgId, fw::LifetimeToken alive);
  static fw::Task<void> runRevoke(ShareLinkSheet* self, std::string id, fw::LifetimeToken alive);
  static fw::Task<void> openExternally(ShareLinkSheet* self, std::string url);
  void build();
  void buildList(const std::string& language);
  void showCreated();
  void setBusy(bool busy);
  void showError(const std::string& text);
  void brief(const std::string& key);

  fw::ProviderContainer& container_;
  std::string vehicleId_;
  std::string label_;
  int hours_ = 24;
  bool busy_ = false;
  std::optional<CreatedShareLink> created_;

  Gtk::Label title_;
  Gtk::Label vehicle_;
  Gtk::Box chipRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  std::array<fw::ui::Chip*, 4> chips_{};
  Gtk::Box actions_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::ActionButton create_;
  fw::ui::LoadingSpinner spinner_{16};
  fw::ui::IconButton copy_;
  fw::ui::IconButton send_;
  fw::ui::IconButton open_;
  Gtk::Label url_;
  Gtk::Label error_;
  Gtk::Label activeHeading_;
  Gtk::Box list_{Gtk::ORIENTATION_VERTICAL, 4};
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// Opens the share-link sheet of a vehicle over the window of `context`, in the
// operations look, and completes when it closes; without the permission
// "fleet.share.manage" in the effective organisation it does nothing.
fw::Task<void> showShareLinkSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string vehicleId,
                                  std::string label);

}  // namespace app
