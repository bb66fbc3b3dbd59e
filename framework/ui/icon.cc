#include "ui/icon.h"

#include "ui/lucide.h"
#include "ui/style_class.h"

namespace fw::ui {

Icon::Icon(char32_t glyph) {
  get_style_context()->add_class(style::icon);
  setGlyph(glyph);
}

void Icon::setGlyph(char32_t glyph) {
  glyph_ = glyph;
  set_text(lucide::text(glyph));
}

}  // namespace fw::ui
