#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace fw {

// The one log of the application: a line made of a fixed lower-case prefix and a detail,
// printed to standard error. Output is throttled: past a burst, lines wait in order and
// are printed a few at a time from the main loop, so a storm of failures never stalls
// the interface. There are no levels and no files. Never pass a secret. A line logged on
// another thread than the main loop's (the database's worker) is handed to the main loop
// and printed there, after the lines before it.
void debugLog(std::string_view prefix, std::string_view detail);
void debugLog(std::string_view line);

// The text of a caught failure for a log line: the message of a standard exception, else
// "unknown failure".
std::string describeFailure(const std::exception_ptr& failure);
// Logs "<prefix><what>: <the failure's text>", the one line of a failure that was handled.
void logFailure(std::string_view prefix, std::string_view what, const std::exception_ptr& failure);

// Where lines go; tests capture them. An empty sink restores standard error.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace fw
