#include "log/debug_log.h"

#include <glib.h>

#include <cstdio>
#include <deque>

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

}  // namespace

void debugLog(std::string_view line) {
  auto& t = throttle();
  std::string text(line);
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

void setLogSink(LogSink sink) { throttle().sink = std::move(sink); }

}  // namespace fw
