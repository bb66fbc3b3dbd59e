#pragma once

#include <async/task.h>
#include <gtkmm/widget.h>
#include <state/provider.h>

#include <functional>

#include "data/production/production_data.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// What a silo's restock and history buttons run: by default the restock dialog (which
// also makes the silo's history be read again) and the silo history. A test may give
// empty ones; a silo card shows the button of an empty action not at all.
struct SiloActions {
  // Answers true only when a receipt was recorded.
  std::function<fw::Task<bool>(Gtk::Widget&, fw::ProviderContainer&, const BoardMaterial&)> restock;
  std::function<fw::Task<void>(Gtk::Widget&, fw::ProviderContainer&, const BoardMaterial&)> history;
};

extern const fw::Provider<SiloActions> siloActionsProvider;

}  // namespace app
