/*
 * Exports two C symbols: an entry that notes what its host offers in one file-local record and
 * then hands over a label as root, and an accessor returning that record's address. A test sets
 * `throwFromEntry` through the accessor before the entry runs and reads the rest afterwards.
 */
#include <engine/app_host.h>
#include <engine/engine_view.h>
#include <engine/messenger.h>

#include <stdexcept>

#include "test_app_record.h"

// A stand-in application library: it records what the engine handed to its entry and
// hands back a plain root widget.
namespace {

TestAppRecord record;

gboolean countDraw(GtkWidget*, cairo_t*, gpointer) {
  ++record.rootDraws;
  // FALSE lets GTK go on to the label's own drawing.
  return FALSE;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) TestAppRecord* test_app_record() { return &record; }

extern "C" __attribute__((visibility("default"))) void engine_app_entry(engine::AppHost* host) {
  ++record.calls;
  record.arguments = host->entrypointArguments();
  record.routeName = host->defaultRouteName();
  record.view = host->viewWidget();
  record.messenger = &host->messenger();
  record.sawRegisteredChannel = host->messenger().hasMethodHandler(kTestRegisteredChannel);
  // The type check goes first, so the cast never meets a widget of another type.
  record.viewHadDrawnFirstFrame =
      ENGINE_IS_VIEW(record.view) && engine_view_has_drawn_first_frame(ENGINE_VIEW(record.view));
  if (!record.throwFromEntry.empty()) throw std::runtime_error(record.throwFromEntry);
  GtkWidget* root = gtk_label_new("test application");
  gtk_widget_set_name(root, kTestAppRootName);
  g_signal_connect(root, "draw", G_CALLBACK(countDraw), nullptr);
  record.root = root;
  host->setRootWidget(root);
}
