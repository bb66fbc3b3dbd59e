#pragma once

#include <gtkmm/widget.h>
#include <ui/lucide.h>

#include <functional>
#include <string>

namespace app {

// One section of a driver's or vehicle's file, as the file screens list them: its
// translated name, its icon (a folder unless it has one of its own) and what builds its
// content, a managed widget, when the section is opened on a page of its own.
struct FileSection {
  std::string title;
  char32_t icon = fw::ui::lucide::folder;
  std::function<Gtk::Widget&()> content;
};

}  // namespace app
