#include <engine/app_host.h>
#include <engine/engine_view.h>
#include <engine/messenger.h>

#include "test_app_record.h"

// A stand-in application library: it records what the engine handed to its entry and
// hands back a plain root widget.
namespace {

TestAppRecord record;

}  // namespace

extern "C" __attribute__((visibility("default"))) TestAppRecord* test_app_record() { return &record; }

extern "C" __attribute__((visibility("default"))) void engine_app_entry(engine::AppHost* host) {
  ++record.calls;
  record.arguments = host->entrypointArguments();
  record.routeName = host->defaultRouteName();
  record.view = host->viewWidget();
  record.messenger = &host->messenger();
  record.sawRegisteredChannel = host->messenger().hasMethodHandler(kTestRegisteredChannel);
  record.viewHadDrawnFirstFrame =
      ENGINE_IS_VIEW(record.view) && engine_view_has_drawn_first_frame(ENGINE_VIEW(record.view));
  GtkWidget* root = gtk_label_new("test application");
  gtk_widget_set_name(root, kTestAppRootName);
  record.root = root;
  host->setRootWidget(root);
}
