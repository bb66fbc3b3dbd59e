#pragma once

#include <string_view>

namespace fw::ui {
class NumberField;
}

namespace app {

// Makes `field` say, beside its input and in `language`, why a typed character was left
// out: "Not a number" for a letter or a second separator, "cannot be negative" for a sign
// where no negative number goes. Called again when the language changes.
void sayNumberRefusals(fw::ui::NumberField& field, std::string_view language);

}  // namespace app
