#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>
#include <vector>

#include "data/dispatch/dispatch_block.h"

namespace app {

// The red note under a sheet's driver and vehicle pickers: the title "Dispatch blocked"
// and a line "• " and the text of each block. Without blocks it takes no space. While the
// readiness is not checked (loading, or it could not be loaded) an amber notice says that
// the dispatch checks could not be loaded, so that no choice looks clear unchecked.
// Widget names: hse-dispatch-blocks (the red box), hse-dispatch-blocks-title,
// hse-dispatch-block-<n> (from 0), hse-dispatch-unchecked.
class DispatchBlocksNote : public Gtk::Box {
 public:
  DispatchBlocksNote();

  void setBlocks(const std::vector<DispatchBlock>& blocks, bool checked, const std::string& language);

 private:
  Gtk::Box box_{Gtk::ORIENTATION_VERTICAL, 4};
  Gtk::Label title_;
  Gtk::Box lines_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label unchecked_;
};

}  // namespace app
