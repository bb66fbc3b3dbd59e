#pragma once

#include <ui/color.h>

#include <array>
#include <optional>
#include <string>

namespace app {

// How a person without a photo is told apart: the initials shown in the avatar and the
// colour it is drawn in.
struct AvatarIdentity {
  // The avatar colours, in the order the colour rule indexes them.
  static constexpr std::array<fw::ui::Color, 7> palette{fw::ui::Color::rgb(0x00B8A9), fw::ui::Color::rgb(0xF79527),
                                                        fw::ui::Color::rgb(0x6366F1), fw::ui::Color::rgb(0x0EA5E9),
                                                        fw::ui::Color::rgb(0xDB2777), fw::ui::Color::rgb(0x16A34A),
                                                        fw::ui::Color::rgb(0xD4AF37)};
};

// "?" for no words; one word gives its first character, two or more the first characters
// of the first and the last word, in upper case. A character is what the reader sees as
// one (a base letter with its combining marks stays whole), never a piece of one.
std::string avatarInitials(const std::optional<std::string>& text);

// One character for a one-letter avatar: the first character of the trimmed text, whole
// and in upper case; "?" for a blank text.
std::string avatarLetter(const std::optional<std::string>& text);

// As avatarLetter, but the character as it is written (no change of case).
std::string avatarFirstCharacter(const std::optional<std::string>& text);

// The seed when it is not empty, else the name; teal for neither. The text is hashed over
// its UTF-16 code units (h = h * 31 + unit, modulo 2^31) so that a person has the same
// colour on every client, and the hash picks a palette entry.
fw::ui::Color avatarColorFor(const std::optional<std::string>& seed, const std::optional<std::string>& name);

}  // namespace app
