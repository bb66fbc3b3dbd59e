#pragma once

#include <gtkmm/box.h>

#include <string>

namespace app::office {

// A small grey note with the information sign, 8 below what comes before. Widget names:
// office-note, office-note-text.
class OfficeNote : public Gtk::Box {
 public:
  explicit OfficeNote(const std::string& text, char32_t glyph = 0);
};

}  // namespace app::office
