/*
 * Puts the bundle's GTK settings in place, then runs the application.
 */
#include "bundle_gtk_settings.h"
#include "my_application.h"

int main(int argc, char** argv) {
  use_bundle_gtk_settings();
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
