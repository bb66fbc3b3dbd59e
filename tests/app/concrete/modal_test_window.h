#pragma once

#include <async/spawn.h>
#include <gtkmm/button.h>
#include <gtkmm/window.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include "framework/ui/ui_test_support.h"

// A shown window whose page opens the sheets and dialogs under test. When it goes it
// closes whatever they left open and waits for their tasks, so nothing runs into the
// next test. Declare it after what its sheets read (the rig), so that it goes first.
struct ModalTestWindow {
  explicit ModalTestWindow(int width = 800, int height = 900) {
    host.setContent(page);
    window.set_default_size(width, height);
    window.add(host);
    ui_test::showAndWait(window);
  }
  ~ModalTestWindow() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; });
    window.remove();
  }
  ModalTestWindow(const ModalTestWindow&) = delete;
  ModalTestWindow& operator=(const ModalTestWindow&) = delete;

  Gtk::Window window;
  fw::ui::WindowHost host;
  Gtk::Button page{"Page"};
};
