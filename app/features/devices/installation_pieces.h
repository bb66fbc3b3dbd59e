#pragma once

#include <ui/action_button.h>

#include <optional>
#include <string>

namespace Gtk {
class Box;
class Label;
class Widget;
}  // namespace Gtk

// Small pieces that the installation wizard and the fix-connection screen lay out the
// same way on the operations' dark theme.
namespace app {

// A rounded dark card, managed, holding a column spaced by 10 px. Widget name `name`.
Gtk::Box& installationCard(const std::string& name);

// A bold white heading, managed.
Gtk::Label& installationHeading(const std::string& name, const std::string& text);

// A wrapped grey line of 12 px (or `colour`), managed.
Gtk::Label& installationNote(const std::string& name, const std::string& text, const char* colour = "#94A3B8");

// A Lucide glyph of `size` px in `colour`, managed.
Gtk::Label& installationIcon(char32_t glyph, int size, const char* colour);

// An outlined or filled button with a Lucide glyph, managed, named and enabled as given.
fw::ui::ActionButton& installationButton(const std::string& name, const std::string& label,
                                         fw::ui::ActionButton::Kind kind, char32_t glyph, bool enabled);

// The text of an unsuccessful verification: the translated reason when it is one the
// trackers' server gives ("not_registered", "no_position", "traccar_unavailable"), else
// the server's message, else the translated "errLoad". None without a reason.
std::optional<std::string> verifyReasonText(const std::string& reason, const std::string& message,
                                            const std::string& language);

// "host", "host:port" and, when a protocol is given, " · protocol" after it; empty for an
// empty host.
std::string installationTarget(const std::string& host, const std::optional<std::int64_t>& port,
                               const std::string& protocol);

}  // namespace app
