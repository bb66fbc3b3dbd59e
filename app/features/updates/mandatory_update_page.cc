/*
 * Builds the page for an update that must be installed: icon, title, explanation, the shared
 * update body and, for a signed-in user, a logout button. Everything is laid out once in the
 * constructor from the given state and language, and clicks leave through the two callbacks.
 */
#include "features/updates/mandatory_update_page.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/style_class.h>

#include "base/i18n/tr.h"
#include "features/updates/update_body.h"

namespace app {

MandatoryUpdatePage::MandatoryUpdatePage(const UpdateState& state, const std::string& language, bool signedIn,
                                         std::function<void(UpdateAction)> onAction, std::function<void()> onLogout) {
  set_name(kKey);
  // The column never scrolls sideways; a vertical scroll bar appears when the window is too low
  // for it.
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_border_width(24);
  // Asks for a minimum width of 520 pixels and leaves the height to the contents.
  column->set_size_request(520, -1);

  auto* icon = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::download);
  icon->get_style_context()->add_class(fw::ui::style::accent);
  icon->get_style_context()->add_class(fw::ui::style::displaySmall);
  column->pack_start(*icon, Gtk::PACK_SHRINK);

  auto* title = Gtk::make_managed<Gtk::Label>(tr("updMandatoryTitle", language));
  title->set_name("update-mandatory-title");
  title->get_style_context()->add_class(fw::ui::style::headlineSmall);
  column->pack_start(*title, Gtk::PACK_SHRINK);

  auto* body = Gtk::make_managed<Gtk::Label>(mandatoryBodyText(state, language));
  body->set_name("update-mandatory-body");
  body->set_line_wrap(true);
  // Wrapping alone would still let the label ask for the width of its unbroken text; this limits
  // that request to about 60 characters.
  body->set_max_width_chars(60);
  body->set_justify(Gtk::JUSTIFY_CENTER);
  column->pack_start(*body, Gtk::PACK_SHRINK);

  column->pack_start(*Gtk::make_managed<UpdateBody>(updateBodyView(state, true, language), true, language,
                                                    std::move(onAction)),
                     Gtk::PACK_SHRINK);
  if (signedIn) {
    auto* logout = Gtk::make_managed<fw::ui::ActionButton>(tr("logout", language), fw::ui::ActionButton::Kind::text,
                                                           fw::ui::lucide::logOut);
    logout->set_name("update-mandatory-logout");
    logout->set_halign(Gtk::ALIGN_CENTER);
    // The handler owns the callback, since the constructor's parameter is gone by the time of a
    // click. An empty callback makes the click do nothing.
    logout->signal_clicked().connect([onLogout = std::move(onLogout)] {
      if (onLogout) onLogout();
    });
    column->pack_start(*logout, Gtk::PACK_SHRINK);
  }
  add(*column);
  show_all();
}

}  // namespace app
