#include "log/debug_log.h"

#include <glib.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <thread>

namespace fw {

namespace {

// Lines beyond this many characters in one window wait for the next window.
constexpr std::size_t kBurstChars = 12 * 1024;
constexpr guint kWindowMs = 1000;

struct Throttle {
  LogSink sink;
  std::deque<std::string> waiting;
  std::size_t usedInWindow = 0;
  guint timer = 0;
};

Throttle& throttle() {
  static Throttle t;
  return t;
}

void emit(const std::string& line) {
  auto& t = throttle();
  if (t.sink)
    t.sink(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

gboolean drainWindow(gpointer) {
  auto& t = throttle();
  t.usedInWindow = 0;
  while (!t.waiting.empty() && t.usedInWindow < kBurstChars) {
    t.usedInWindow += t.waiting.front().size();
    emit(t.waiting.front());
    t.waiting.pop_front();
  }
  if (t.waiting.empty() && t.usedInWindow == 0) {
    t.timer = 0;
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

// The framework is loaded on the thread that goes on to run the main loop.
const std::thread::id loopThread = std::this_thread::get_id();

gboolean printHandedLine(gpointer data) {
  debugLog(*static_cast<const std::string*>(data));
  return G_SOURCE_REMOVE;
}

void freeHandedLine(gpointer data) { std::unique_ptr<std::string> line(static_cast<std::string*>(data)); }

}  // namespace

void debugLog(std::string_view line) {
  std::string text(line);
  if (std::this_thread::get_id() != loopThread) {
    // Idle sources of one priority run in the order they were added.
    g_idle_add_full(G_PRIORITY_DEFAULT, printHandedLine, std::make_unique<std::string>(std::move(text)).release(),
                    freeHandedLine);
    return;
  }
  auto& t = throttle();
  // One line, always: a detail with line breaks is folded.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  if (t.waiting.empty() && t.usedInWindow + text.size() <= kBurstChars) {
    t.usedInWindow += text.size();
    emit(text);
  } else {
    t.waiting.push_back(std::move(text));
  }
  if (!t.timer) t.timer = g_timeout_add(kWindowMs, drainWindow, nullptr);
}

void debugLog(std::string_view prefix, std::string_view detail) {
  std::string line(prefix);
  line += detail;
  debugLog(line);
}

std::string describeFailure(const std::exception_ptr& failure) {
  if (!failure) return "no failure";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

void logFailure(std::string_view prefix, std::string_view what, const std::exception_ptr& failure) {
  std::string detail(what);
  detail += ": ";
  detail += describeFailure(failure);
  debugLog(prefix, detail);
}

void setLogSink(LogSink sink) { throttle().sink = std::move(sink); }

}  // namespace fw
