#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>

#include <memory>
#include <string>

#include "data/documents/fleet_document.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

class DocumentPagesSection;

// The detail of one paper, as the documents screen, the vehicle screens and the client
// dossier open it: the kind, labelled rows (owner, number, expiry, the file reference of
// a paper whose file the server does not keep), "Open", "Delete" for a manager, and the
// pages section. It follows fleetDocumentDetailProvider of its id.
// Widget names: doc-sheet, doc-sheet-loading, doc-sheet-failure, doc-sheet-kind,
// doc-row-<label key> (their values doc-row-<label key>-value), doc-sheet-open,
// doc-sheet-delete; the dialogs doc-delete-confirm.
class DocumentDetailSheet : public Gtk::Box {
 public:
  // The container and the router must outlive the sheet; without a router the owner of a
  // vehicle paper is plain text.
  DocumentDetailSheet(fw::ProviderContainer& container, fw::Router* router, std::string documentId, bool canManage);
  ~DocumentDetailSheet() override;

  // "Open": a stored file downloads and zooms; a web address goes to the URL launcher;
  // anything else is copied to the clipboard.
  static fw::Task<void> openFile(DocumentDetailSheet* self);
  // "Delete", after the question.
  static fw::Task<void> deleteDocument(DocumentDetailSheet* self);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router* router_;
  std::string documentId_;
  bool canManage_;
  std::optional<FleetDocument> document_;
  DocumentPagesSection* pages_ = nullptr;
  Gtk::Box fields_{Gtk::ORIENTATION_VERTICAL, 10};
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the detail sheet of the paper at once over `context`; the caller is not told
// when it closes. Logs and shows nothing more when `context` is in no window.
void showDocumentSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string documentId,
                       bool canManage);

// The bytes in the zoom view of the window `context` is in: the image, or
// "docsNotPreviewable" when they are no image.
void showDocumentZoom(Gtk::Widget& context, fw::ProviderContainer& container, const std::string& bytes);

}  // namespace app
