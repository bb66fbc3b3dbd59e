#pragma once

#include "ui/state_view.h"

namespace fw::ui {

// What a list or page shows when it has nothing to show.
class EmptyState : public StateView {
 public:
  EmptyState(const std::string& key, char32_t glyph, const Glib::ustring& title, const Glib::ustring& message);
};

}  // namespace fw::ui
