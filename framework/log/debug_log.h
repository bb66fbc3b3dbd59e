#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace fw {

// The one log of the application: a line made of a fixed lower-case prefix and a detail,
// printed to standard error. Output is throttled: past a burst, lines wait in order and
// are printed a few at a time from the main loop, so a storm of failures never stalls
// the interface. There are no levels and no files. Never pass a secret.
void debugLog(std::string_view prefix, std::string_view detail);
void debugLog(std::string_view line);

// Where lines go; tests capture them. An empty sink restores standard error.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace fw
