#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <vector>

#include "components/file_section.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// Builds the page that opens for a section: a managed widget.
using FileSectionPage = std::function<Gtk::Widget*(fw::Router& router, const FileSection& section)>;

// A file's sections on a narrow window: one card per section with its icon, its title in
// bold and a chevron; a tap puts the section's page, from `page`, above the window.
// Widget names: file-section-list, and each card's "file-section-" + title.
class FileSectionList : public Gtk::Box {
 public:
  static constexpr const char* kKey = "file-section-list";

  // The router must outlive the list.
  FileSectionList(fw::Router& router, std::vector<FileSection> sections, FileSectionPage page);

  // Opens the section at `index`, as its card's tap does.
  void open(std::size_t index);

  // The page of the driver and vehicle files: an app bar with the section's title and a
  // back step, over the section's content in the operations look.
  static FileSectionPage titledPage(fw::ProviderContainer& container);

 private:
  fw::Router& router_;
  std::vector<FileSection> sections_;
  FileSectionPage page_;
};

}  // namespace app
