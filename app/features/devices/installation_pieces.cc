#include "features/devices/installation_pieces.h"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"

namespace app {

Gtk::Box& installationCard(const std::string& name) {
  auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
  card.set_name(name);
  applyFixedStyle(card, "* { background-color: #1E293B; border-radius: 16px; padding: 14px; }");
  return card;
}

Gtk::Label& installationHeading(const std::string& name, const std::string& text) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, "* { color: #FFFFFF; font-size: 15px; font-weight: bold; }");
  return label;
}

Gtk::Label& installationNote(const std::string& name, const std::string& text, const char* colour) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, std::string("* { color: ") + colour + "; font-size: 12px; }");
  return label;
}

Gtk::Label& installationIcon(char32_t glyph, int size, const char* colour) {
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(glyph);
  applyFixedStyle(icon, "* { color: " + std::string(colour) + "; font-size: " + std::to_string(size) + "px; }");
  icon.set_valign(Gtk::ALIGN_START);
  return icon;
}

fw::ui::ActionButton& installationButton(const std::string& name, const std::string& label,
                                         fw::ui::ActionButton::Kind kind, char32_t glyph, bool enabled) {
  auto& button = *Gtk::make_managed<fw::ui::ActionButton>(label, kind, glyph);
  button.set_name(name);
  button.set_sensitive(enabled);
  return button;
}

std::optional<std::string> verifyReasonText(const std::string& reason, const std::string& message,
                                            const std::string& language) {
  if (reason.empty()) return std::nullopt;
  if (reason == "not_registered") return tr("wiNotRegistered", language);
  if (reason == "no_position") return tr("wiNoPosition", language);
  if (reason == "traccar_unavailable") return tr("wiTraccarDown", language);
  return message.empty() ? tr("errLoad", language) : message;
}

std::string installationTarget(const std::string& host, const std::optional<std::int64_t>& port,
                               const std::string& protocol) {
  if (host.empty()) return {};
  std::string target = host;
  if (port) target += ":" + std::to_string(*port);
  if (!protocol.empty()) target += " · " + protocol;
  return target;
}

}  // namespace app
