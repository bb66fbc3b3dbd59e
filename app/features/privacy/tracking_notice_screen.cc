/*
 * Lays out the notice page as a fixed header, a scrolling body and a column of answer buttons. The
 * constructor builds the three parts from top to bottom, since packing order sets their place.
 * Each button only emits signalAnswer_; closing the page and saving the answer are left to whoever
 * listens.
 */
#include "features/privacy/tracking_notice_screen.h"

#include <ui/lucide.h>

#include "base/i18n/tr.h"

namespace app {

namespace {

Glib::ustring text(std::string_view key, const std::string& language) { return tr(key, language); }

}  // namespace

TrackingNoticeScreen::TrackingNoticeScreen(const TrackingNotice& notice, const std::string& language)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12),
      close_(fw::ui::lucide::x, text("isoTrackNoticeLater", language)),
      icon_(fw::ui::lucide::lock),
      accept_(text("isoTrackAccept", language), fw::ui::ActionButton::Kind::filled),
      decline_(text("isoTrackDecline", language), fw::ui::ActionButton::Kind::outlined),
      later_(text("isoTrackNoticeLater", language), fw::ui::ActionButton::Kind::text) {
  set_name("tracking-notice");
  set_hexpand(true);
  set_vexpand(true);
  buildHeader(language);
  buildBody(notice, language);
  buildActions();
  // Comes after all the packing, because it reaches only children that are already there. The page
  // itself is left for its owner to show.
  show_all_children();
}

void TrackingNoticeScreen::buildHeader(const std::string& language) {
  close_.set_name("isoTrackNoticeClose");
  // Gives none, the same as the later button: closing the page is not a refusal.
  close_.signal_clicked().connect([this] { signalAnswer_.emit(std::nullopt); });
  title_.set_name("isoTrackNoticeTitle");
  // Escaped because a translation holding & or < would otherwise break the markup around it.
  title_.set_markup("<b>" + Glib::Markup::escape_text(text("isoTrackNoticeTitle", language)) + "</b>");
  title_.set_xalign(0.0f);
  header_.pack_start(close_, Gtk::PACK_SHRINK);
  header_.pack_start(title_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(header_, Gtk::PACK_SHRINK);
}

void TrackingNoticeScreen::buildBody(const TrackingNotice& notice, const std::string& language) {
  text_.set_name("isoTrackNoticeBody");
  // Uses set_text, not markup, so tags or ampersands in the server's text appear as written.
  text_.set_text(notice.text ? Glib::ustring(*notice.text) : text("isoTrackNoticeDefault", language));
  text_.set_selectable(true);
  rights_.set_name("isoTrackNoticeRights");
  rights_.set_markup("<small>" + Glib::Markup::escape_text(text("isoTrackNoticeRights", language)) + "</small>");
  rights_.get_style_context()->add_class("dim-label");
  for (auto* label : {&text_, &rights_}) {
    label->set_line_wrap(true);
    label->set_xalign(0.0f);
  }
  icon_.set_halign(Gtk::ALIGN_START);
  body_.set_border_width(16);
  body_.pack_start(icon_, Gtk::PACK_SHRINK);
  body_.pack_start(text_, Gtk::PACK_SHRINK);
  body_.pack_start(rights_, Gtk::PACK_SHRINK);
  // No sideways scrolling, so the labels get the window's width and wrap to it; long text scrolls
  // down instead.
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.set_vexpand(true);
  scroll_.add(body_);
  // The body alone takes the spare height, so the header and the buttons stay in view however long
  // the text is.
  pack_start(scroll_, Gtk::PACK_EXPAND_WIDGET);
}

// Agreeing and declining emit a bool, which the flow submits; later emits none, which sends
// nothing.
void TrackingNoticeScreen::buildActions() {
  accept_.set_name("isoTrackAccept");
  decline_.set_name("isoTrackDecline");
  later_.set_name("isoTrackNoticeLater");
  accept_.signal_clicked().connect([this] { signalAnswer_.emit(true); });
  decline_.signal_clicked().connect([this] { signalAnswer_.emit(false); });
  later_.signal_clicked().connect([this] { signalAnswer_.emit(std::nullopt); });
  actions_.set_border_width(16);
  for (auto* button : {&accept_, &decline_, &later_}) {
    button->set_hexpand(true);
    actions_.pack_start(*button, Gtk::PACK_SHRINK);
  }
  pack_start(actions_, Gtk::PACK_SHRINK);
}

}  // namespace app
