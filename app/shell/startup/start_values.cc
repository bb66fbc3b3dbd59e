/*
 * Reads the saved start values in two separately guarded blocks, so a failure in the first does
 * not stop the language from being read.
 */
#include "shell/startup/start_values.h"

#include <log/debug_log.h>

namespace app {

fw::Task<StartValues> readStartValues(StartupEnvironment env) {
  StartValues values;
  try {
    values.storeRoot = env.localStoreRoot();
    // storeRoot is already set at this point and stays set if only the flag cannot be read.
    values.localFirst = co_await env.newSessionStorage().readLocalFirstEnabled();
  } catch (const std::exception& e) {
    fw::debugLog("local store unavailable: ", e.what());
    values.localFirst.reset();
  }
  try {
    values.language = co_await env.newSessionStorage().readLanguage();
  } catch (const std::exception& e) {
    fw::debugLog("language preference unavailable: ", e.what());
    values.language.reset();
  }
  co_return values;
}

}  // namespace app
