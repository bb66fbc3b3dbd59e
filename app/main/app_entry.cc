#include <engine/app_host.h>
#include <gtkmm.h>

// The entry that the engine calls once. For now it shows a plain root so that the first
// frame comes; the application's start-up replaces it.
extern "C" __attribute__((visibility("default"))) void engine_app_entry(engine::AppHost* host) {
  Gtk::Main::init_gtkmm_internals();
  auto* root = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  root->set_name("app-root");
  auto* title = Gtk::make_managed<Gtk::Label>("TOLBRENN");
  title->set_vexpand(true);
  root->pack_start(*title, Gtk::PACK_EXPAND_WIDGET);
  root->show_all();
  host->setRootWidget(GTK_WIDGET(root->gobj()));
}
