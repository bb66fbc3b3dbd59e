/*
 * Builds a StateView and adds the empty-state style class, so that style sheets can tell it apart.
 */
#include "ui/empty_state.h"

#include "ui/style_class.h"

namespace fw::ui {

EmptyState::EmptyState(const std::string& key, char32_t glyph, const Glib::ustring& title,
                       const Glib::ustring& message)
    : StateView(key, glyph, title, message) {
  get_style_context()->add_class(style::emptyState);
}

}  // namespace fw::ui
