#pragma once

#include "ui/state_view.h"

namespace fw::ui {

// What a page shows when its content failed to load, with a button to try again.
class ErrorState : public StateView {
 public:
  ErrorState(const std::string& key, char32_t glyph, const Glib::ustring& title, const Glib::ustring& message,
             const Glib::ustring& retryLabel);

  sigc::signal<void()>& signalRetry() { return signalAction(); }
};

}  // namespace fw::ui
