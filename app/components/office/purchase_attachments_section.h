#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>
#include <vector>

#include "data/office/purchase_attachment.h"

namespace app::office {

// What a screen fixes of an attachments section.
struct PurchaseAttachmentsInputs {
  PurchaseAttachmentParent parent = PurchaseAttachmentParent::request;
  std::string parentId;
  std::string kind;      // the attachments it shows and adds
  std::string titleKey;  // its title
  bool canAdd = false;   // shows the add button
  bool hideWhenEmpty = false;
  std::string addLabelKey = "offAttach";
  bool scannerIcon = false;  // a document-scanner sign on the add button, else a paper clip
};

// The attachments of one kind on a request, order or invoice, under the section's title
// with the optional add button: a PDF or image sign per row, the day and time it was
// attached and its size in KB (rounded up); "None" when there is none, the office's text
// of a failure in grey (a failed reload keeps the rows of the load before it). With
// `hideWhenEmpty` the section takes no space while it has no attachment of its kind.
// Sections of one target share one load, and an attachment added by one reloads them all.
// The container must outlive the section. Widget names: attachments-<kind>,
// attachments-add-<kind>, attachments-none-<kind>, attachments-error-<kind>,
// attachment-<id> with attachment-<id>-title and attachment-<id>-size.
class PurchaseAttachmentsSection : public Gtk::Box {
 public:
  PurchaseAttachmentsSection(fw::ProviderContainer& container, PurchaseAttachmentsInputs inputs);

  PurchaseAttachmentTarget target() const { return {inputs_.parentId, inputs_.parent}; }
  // The attachments of the section's kind that it shows.
  const std::vector<PurchaseAttachment>& shown() const { return shown_; }
  bool busy() const { return busy_; }

  // What the add button does.
  void add();

 private:
  void build();
  static fw::Task<void> attach(PurchaseAttachmentsSection* self, fw::LifetimeToken alive);

  fw::ProviderContainer* container_;
  PurchaseAttachmentsInputs inputs_;
  std::vector<PurchaseAttachment> shown_;
  bool busy_ = false;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app::office
