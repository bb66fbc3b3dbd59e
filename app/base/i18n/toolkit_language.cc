#include "base/i18n/toolkit_language.h"

#include <glib.h>
#include <log/debug_log.h>

#include <libintl.h>

#include <clocale>
#include <cstring>

namespace app {

namespace {

// gettext ignores LANGUAGE while the messages locale is plain "C", which a session
// without a locale of its own starts with.
bool isPlainC(const char* locale) {
  return !locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
}

}  // namespace

void followLanguageInToolkitTexts(const std::string& language) {
  g_setenv("LANGUAGE", language.c_str(), TRUE);
  const char* current = std::setlocale(LC_MESSAGES, nullptr);
  const std::string messages = isPlainC(current) ? "C.UTF-8" : current;
  if (!std::setlocale(LC_MESSAGES, messages.c_str()))
    fw::debugLog("i18n: ", "the toolkit's own texts keep the session's language");
  // Naming the domain again tells gettext to drop the translations it looked up before.
  textdomain(textdomain(nullptr));
}

}  // namespace app
