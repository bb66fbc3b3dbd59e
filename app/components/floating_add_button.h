#pragma once

namespace fw::ui {
class ActionButton;
}

namespace app {

// A screen's floating add button: orange, in the bottom end corner over what it floats on.
void placeFloatingAddButton(fw::ui::ActionButton& button);

}  // namespace app
