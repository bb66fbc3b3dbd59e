#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <state/widget_ref.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/documents/document_page.h"
#include "data/documents/fleet_document.h"

namespace fw {
class ProviderContainer;
enum class ImageSource;
}  // namespace fw

namespace app {

class DocumentPageThumb;

// The images of one paper at the foot of its detail sheet: the main file first when the
// server keeps it, then each page labelled by side and position; a manager adds pages
// from the camera or the gallery (one at a time, stopping at the first failure, then a
// refresh) and removes them after a question. Thumbnails are kept by page id across
// refreshes, so that only new pages load.
// Widget names: docs-pages, docs-pages-title, docs-page-add-camera, docs-page-add-gallery,
// docs-pages-busy, docs-pages-retry, docs-pages-placeholder, docs-page-recto-<id>,
// docs-page-<page id>.
class DocumentPagesSection : public Gtk::Box {
 public:
  // The container must outlive the section.
  DocumentPagesSection(fw::ProviderContainer& container, std::string documentId, bool canManage);
  ~DocumentPagesSection() override;

  void setDocument(const FleetDocument& document);
  bool busy() const { return busy_; }

  static fw::Task<void> addPhotos(DocumentPagesSection* self, fw::ImageSource source);
  static fw::Task<void> removePage(DocumentPagesSection* self, std::string pageId);

 private:
  void build();
  void refresh();
  void setBusy(bool busy);
  DocumentPageThumb& thumb(const std::string& key, const std::string& label, std::function<fw::Task<std::string>()> loader);
  void placeThumbs(const std::vector<DocumentPageThumb*>& thumbs, bool placeholder);

  fw::ProviderContainer& container_;
  std::string documentId_;
  bool canManage_;
  std::optional<FleetDocument> document_;
  bool busy_ = false;
  std::optional<std::vector<DocumentPage>> knownPages_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  Gtk::Spinner spinner_;
  Gtk::Button camera_;
  Gtk::Button gallery_;
  Gtk::Button retry_;
  Gtk::FlowBox thumbs_;
  std::map<std::string, std::unique_ptr<DocumentPageThumb>> kept_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
