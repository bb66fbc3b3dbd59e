#pragma once

#include <stdexcept>

namespace fw::ui {

// A failure of the interface's set-up (bundled assets, style sheets) that the caller logs
// before going on with the toolkit's defaults.
class UiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace fw::ui
