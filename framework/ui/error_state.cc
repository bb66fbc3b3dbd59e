/*
 * Adds a style class to a StateView and sets the action whose signal signalRetry() hands out.
 */
#include "ui/error_state.h"

#include "ui/style_class.h"

namespace fw::ui {

ErrorState::ErrorState(const std::string& key, char32_t glyph, const Glib::ustring& title,
                       const Glib::ustring& message, const Glib::ustring& retryLabel)
    : StateView(key, glyph, title, message) {
  get_style_context()->add_class(style::errorState);
  setAction(retryLabel);
}

}  // namespace fw::ui
