#include <gtkmm.h>

// The second floor of the start-up benchmark: the widget library that the application is
// written with, opening a window of the launcher's size with a small form (a title, two
// fields and a button, about what a sign-in shows), started and measured like the launcher.
namespace {

class FormWindow : public Gtk::ApplicationWindow {
 public:
  FormWindow() : column_(Gtk::ORIENTATION_VERTICAL, 12), title_("TOLBRENN"), send_("Sign in") {
    set_title("TOLBRENN");
    set_default_size(1366, 820);
    user_.set_placeholder_text("Email");
    password_.set_placeholder_text("Password");
    password_.set_visibility(false);
    column_.set_halign(Gtk::ALIGN_CENTER);
    column_.set_valign(Gtk::ALIGN_CENTER);
    column_.pack_start(title_, Gtk::PACK_SHRINK);
    column_.pack_start(user_, Gtk::PACK_SHRINK);
    column_.pack_start(password_, Gtk::PACK_SHRINK);
    column_.pack_start(send_, Gtk::PACK_SHRINK);
    add(column_);
    show_all();
  }

 private:
  Gtk::Box column_;
  Gtk::Label title_;
  Gtk::Entry user_;
  Gtk::Entry password_;
  Gtk::Button send_;
};

}  // namespace

int main(int argc, char** argv) {
  auto app = Gtk::Application::create("com.tolbrenn.bench.form", Gio::APPLICATION_NON_UNIQUE);
  FormWindow* window = nullptr;
  app->signal_activate().connect([&] {
    window = new FormWindow;
    app->add_window(*window);
  });
  const int status = app->run(argc, argv);
  delete window;
  return status;
}
