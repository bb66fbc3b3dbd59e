#pragma once

#include <string>

namespace app {

// Makes the texts that GTK draws itself (the print dialog, the file chooser: "Print",
// "Cancel", "Open") follow the interface language `language` ("en", "fr" or "ar"). Only
// the message catalogue changes: numbers and dates are formatted by our own code, and the
// process's other locale categories stay as they are. Main loop only.
void followLanguageInToolkitTexts(const std::string& language);

}  // namespace app
