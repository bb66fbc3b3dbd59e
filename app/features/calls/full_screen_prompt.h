#pragma once

#include <async/task.h>

#include <string>

namespace fw::ui {
class WindowHost;
}

namespace app {

// Asks in `host` whether to open the system setting that lets call notifications take
// the full screen, in `language` (else English, else the keys). True when the user chose
// to open it; false for "later" or a dismissed dialog.
// Widget names: voip-full-screen-title, voip-full-screen-message, voipFullScreenLater,
// voipFullScreenOpen.
fw::Task<bool> askFullScreenSetting(fw::ui::WindowHost& host, std::string language);

}  // namespace app
