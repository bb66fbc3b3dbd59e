#include <gtest/gtest.h>
#include <gtkmm.h>

// The one main of every test program: GoogleTest with the GTK and gtkmm bindings ready
// when a display is there (the test command runs under Xvfb), GIO's alone otherwise.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  Gio::init();
  if (gtk_init_check(&argc, &argv)) Gtk::Main::init_gtkmm_internals();
  return RUN_ALL_TESTS();
}
