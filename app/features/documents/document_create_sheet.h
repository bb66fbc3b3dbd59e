#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/textview.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/date_picker.h>
#include <ui/dropdown.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "components/more_details.h"
#include "components/view_slot.h"
#include "data/documents/document_draft.h"
#include "data/documents/document_photo_proposal.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
enum class ImageSource;
}  // namespace fw

namespace app {

class OpsSheet;

// What the caller of the create sheet gives, unchanged for the sheet's life.
struct DocumentCreateInputs {
  std::string orgId;
  std::optional<std::string> entityType;
  std::optional<std::string> entityId;  // present and not empty: the owner is fixed
  std::optional<std::string> documentType;
  std::optional<std::string> documentNumber;
  std::optional<std::string> expiresAt;
  std::optional<std::string> initialPhotoPath;
  bool renew = false;
};

// The one form of a new paper, and of its renewal (renew mode): owner and kind, up to
// six photos (the first the paper's file, the others its pages) or an outside reference,
// number and days; the server's reading of the first photo fills what the user left
// empty. While a save runs the sheet cannot be dismissed and its buttons are off; it
// closes with the save's real outcome.
// Widget names: docs-create-sheet, docs-create-kind (its combo docs-create-kind-combo),
// docs-create-fixed-paper, docs-create-fixed-target, docs-create-owner-<type>,
// docs-target-<type> (a drop-down), docs-create-reference (the free field),
// docs-create-issued, docs-create-expiry (their buttons <key>-button),
// docs-create-camera, docs-create-gallery, docs-create-both-faces, docs-create-shots,
// docs-create-shot-<i>, docs-create-shot-remove-<i>, docs-create-add-shot,
// docs-create-shot-count, docs-create-clear-shots, docs-create-reading,
// docs-create-number, docs-create-number-filled, docs-create-details,
// docs-create-storage, docs-create-submit.
class DocumentCreateSheet : public Gtk::Box {
 public:
  static constexpr int kMaxShots = 6;

  // The container must outlive the sheet.
  DocumentCreateSheet(fw::ProviderContainer& container, DocumentCreateInputs inputs);
  ~DocumentCreateSheet() override;

  // The sheet's frame, whose close button a save switches off.
  void setFrame(OpsSheet& frame) { frame_ = &frame; }

  // The draft as the form now stands.
  DocumentDraft draft() const;
  const std::vector<std::string>& shots() const { return shots_; }
  const std::set<std::string>& marks() const { return marks_; }
  const std::string& entityType() const { return entityType_; }
  const std::string& documentType() const { return documentType_; }
  std::string targetText() const;
  const std::optional<std::string>& issuedAt() const { return issuedAt_; }
  const std::optional<std::string>& expiresAt() const { return expiresAt_; }
  bool saving() const { return saving_; }
  bool reading() const { return reading_; }
  bool targetFixed() const;
  bool paperFixed() const;

  // A picked calendar day as the form keeps it: that day's UTC midnight,
  // "2026-03-31T00:00:00.000Z".
  static std::string pickedDay(const Glib::Date& day);

  static fw::Task<void> pickShot(DocumentCreateSheet* self, fw::ImageSource source);
  static fw::Task<void> readPhoto(DocumentCreateSheet* self, std::string path);
  static fw::Task<void> submit(DocumentCreateSheet* self);
  // The proposal applied in one step; gives how many fields it filled.
  int applyProposal(const DocumentPhotoProposal& proposal);
  // Picks a day into the issue (`expiry` false) or expiry field, as the date picker does.
  void pickDay(bool expiry, const Glib::Date& day);
  void chooseOwner(const std::string& entityType);
  void removeShot(std::size_t index);
  void clearShots();

 private:
  void buildLayout();
  void build();  // the parts that follow providers: target choice and fixed names
  void showShots();
  void showDates();
  void showBusy();
  void showNumberNote();
  void setSaving(bool saving);
  std::string fixedTargetName();
  Gtk::Widget& photoSection();
  void tell(const std::string& key);
  void tellText(const std::string& text);

  fw::ProviderContainer& container_;
  DocumentCreateInputs inputs_;
  std::string language_;
  OpsSheet* frame_ = nullptr;
  std::string entityType_ = "vehicle";
  std::string documentType_ = "insurance";
  std::optional<std::string> issuedAt_;
  std::optional<std::string> expiresAt_;
  std::vector<std::string> shots_;
  std::set<std::string> marks_;
  bool saving_ = false;
  bool reading_ = false;
  bool settingKind_ = false;
  bool closed_ = false;

  fw::ui::Dropdown kind_;
  Gtk::Label fixedPaper_;
  Gtk::Label belongsTo_;
  Gtk::Label fixedTarget_;
  Gtk::Box ownerChips_{Gtk::ORIENTATION_HORIZONTAL, 6};
  ViewSlot targetSlot_;
  Gtk::Entry reference_;
  std::string targetText_;
  std::string targetSlotType_;
  std::vector<std::string> targetOptionIds_;
  fw::ui::DatePicker issued_;
  fw::ui::DatePicker expiry_;
  Gtk::Label renewHint_;
  fw::ui::ActionButton camera_;
  fw::ui::ActionButton gallery_;
  Gtk::Label bothFaces_;
  Gtk::FlowBox shotTiles_;
  Gtk::Box shotFooter_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label shotCount_;
  Gtk::Button clearShots_;
  Gtk::Box readingBox_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::ProgressBar readingBar_;
  Gtk::Label readingText_;
  Gtk::Entry number_;
  Gtk::Label numberNote_;
  Gtk::Entry storage_;
  MoreDetails* details_ = nullptr;
  Gtk::Box storageBox_{Gtk::ORIENTATION_VERTICAL, 4};
  fw::ui::ActionButton submit_;
  std::vector<Gtk::Widget*> tileButtons_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the create sheet over `context` and gives true when it closed after a successful
// save, false when it closed in any other way. The arguments of the callers in their
// order: the documents screen gives the organisation alone; a vehicle's papers the
// vehicle and a kind; the vehicle screen's photo the vehicle and `initialPhotoPath`; a
// renewal the owner, the kind, the old number, the suggested expiry and `renew`.
fw::Task<bool> showDocumentCreateSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string orgId,
                                       std::string entityType = {}, std::string entityId = {},
                                       std::string documentType = {},
                                       std::optional<std::string> documentNumber = std::nullopt,
                                       std::optional<std::string> expiresAt = std::nullopt, bool renew = false,
                                       std::optional<std::string> initialPhotoPath = std::nullopt);

}  // namespace app
