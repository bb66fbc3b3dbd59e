#pragma once

#include <ui/text_field.h>

namespace app {

// Makes `field` the input of an authenticator code of `length` characters: digits, no
// spelling check, no counter, and left to right in every language and state, so that the
// entry and its digits keep their place when an error shows or the language changes.
void shapeCodeField(fw::ui::TextField& field, int length);

}  // namespace app
