#pragma once

#include <state/state_provider.h>

#include <string>

namespace app {

// The language code of the interface ("en", "fr" or "ar"). It starts with the language
// saved on this desktop, made safe by normalizeLanguage (Arabic when none is saved);
// the language choices set it.
extern const fw::StateProvider<std::string> localeProvider;

}  // namespace app
