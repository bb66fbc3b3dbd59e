#pragma once

#include <gdkmm/pixbuf.h>
#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>
#include <vector>

#include "data/scanner/document_scan_result.h"

namespace app {

// The scanned pages in a row 118 px high, 10 px apart: each with its label (front, back,
// then its position), a move-back button, its 64 × 64 thumbnail and a move-on button,
// and a delete button below. It takes no room while there is no page.
// Widget names: scan-strip, and per page at position i (from 0) scan-page-<i>,
// scan-page-label-<i>, scan-move-left-<i>, scan-move-right-<i>, scan-thumb-<i>,
// scan-delete-<i>.
class ScanPageStrip : public Gtk::ScrolledWindow {
 public:
  struct Actions {
    std::function<void(std::size_t index, int step)> move;
    std::function<void(std::size_t index)> remove;
  };

  explicit ScanPageStrip(Actions actions);

  // Shows these pages; a page's thumbnail is decoded once and kept while its bytes stay.
  void display(const std::vector<DocumentScanPage>& pages, const std::string& language);

  // The label of the page at `index` (from 0).
  static std::string pageLabel(std::size_t index, const std::string& language);

 private:
  Glib::RefPtr<Gdk::Pixbuf> thumbnailOf(const std::string& jpeg);

  Actions actions_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 10};
  std::vector<std::pair<std::string, Glib::RefPtr<Gdk::Pixbuf>>> thumbnails_;
};

}  // namespace app
