#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <state/provider.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/icon_button.h>
#include <ui/progress_line.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/documents/vehicle_paper_import_controller.h"
#include "features/documents/import_thumbnails.h"

namespace Gtk {
class Widget;
}
namespace fw {
class ProviderContainer;
}

namespace app {

class PaperImportGroupCard;

// The image picker the import hands to its controller: the paper photo picker's files,
// each with its length and bytes.
extern const fw::Provider<ImportPicker> paperImportPickerProvider;

// The assisted import of one vehicle's papers, in three stages on one surface: photos
// chosen and ordered, the papers the server recognised reviewed and corrected, then the
// confirmation. Bound to the organisation and the vehicle it was opened for: when either
// no longer holds, every action on the import stops. Leaving before the papers are filed
// cancels the server's batch; when that fails the sheet stays and offers to leave anyway.
// Escape does nothing while an operation runs and otherwise closes as the close button
// does. A tap on a photo's thumbnail, unless an operation runs, opens the photo over the
// window to zoom and pan. Widget names: import-sheet, import-close, import-target, import-scope,
// import-error, import-progress, import-phase, import-gallery, import-camera,
// import-photo-<index> (with -thumb, -up, -down, -remove, -uploaded), import-photo-count,
// import-review-hint, import-saved, import-closed, import-summary, import-analyze,
// import-prepare, import-confirm, import-edit, import-done, import-leave, and the group
// cards'.
class VehiclePaperImportSheet : public Gtk::Box {
 public:
  // The container must outlive the sheet.
  VehiclePaperImportSheet(fw::ProviderContainer& container, std::string orgId, std::string vehicleId);
  ~VehiclePaperImportSheet() override;

  VehiclePaperImportController& controller() { return *controller_; }
  bool authorised();
  std::size_t thumbnailDecodes() const { return thumbnails_.decodes(); }

  // The close button's action: the batch cancelled unless it ended, then leave with
  // `vehicleId` (only when still authorised).
  void close(std::optional<std::string> vehicleId = std::nullopt);

 private:
  void build();
  void refreshContent();
  void placePhotos(Gtk::Box& list);
  void placeReview(Gtk::Box& list);
  void placeActions();
  Gtk::Widget& thumbnail(const std::string& bytes, int size, const std::string& name);
  static fw::Task<void> zoom(VehiclePaperImportSheet* self, fw::LifetimeToken alive, std::string bytes);
  void leave(std::optional<std::string> vehicleId);
  void onChange();
  void prepare();
  static fw::Task<void> closeNow(VehiclePaperImportSheet* self, fw::LifetimeToken alive,
                                 std::optional<std::string> vehicleId);
  bool allowed() const { return allowed_; }
  bool enabled() const { return allowed_ && !controller_->busy(); }
  std::string targetLabel() const;

  fw::ProviderContainer& container_;
  std::string orgId_;
  std::string vehicleId_;
  std::string language_;
  std::shared_ptr<VehiclePaperImportController> controller_;
  fw::Subscription changes_;
  bool allowed_ = false;
  bool refreshed_ = false;
  bool mayClose_ = false;
  bool leaveOffer_ = false;
  bool closing_ = false;
  std::string contentKey_;
  std::vector<PaperImportGroupCard*> cards_;
  ImportThumbnails thumbnails_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  fw::ui::IconButton close_;
  Gtk::Label target_;
  Gtk::Label scope_;
  Gtk::Label error_;
  fw::ui::ProgressLine progress_;
  Gtk::Label phase_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box actions_{Gtk::ORIENTATION_VERTICAL, 8};
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// Opens the import sheet over `context`'s window; when it ends with a vehicle id (the
// papers belong to another vehicle) and `context` is still shown, "/vehicles/" and that
// id are pushed. The container must outlive the sheet.
fw::Task<void> openVehiclePaperImportSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                           std::string vehicleId);

}  // namespace app
