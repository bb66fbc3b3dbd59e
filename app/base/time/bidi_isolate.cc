/*
 * Wraps text in Unicode direction isolates; isolatedIn does so for Arabic only, isolateFirstStrong
 * for any text, even an empty one.
 */
#include "base/time/bidi_isolate.h"

#include "base/time/rtl_text.h"

namespace app {

std::string isolatedIn(std::string_view language, std::string_view text) {
  return language == "ar" ? isolateLeftToRight(text) : std::string(text);
}

std::string isolateFirstStrong(std::string_view text) {
  return std::string(firstStrongIsolate) + std::string(text) + std::string(popDirectionalIsolate);
}

}  // namespace app
