#include "startup_marks.h"

#include <unistd.h>

#include <array>
#include <cstdio>

namespace engine {

namespace {

bool wanted() {
  static const bool on = g_getenv("TOLBRENN_STARTUP_TIMES") != nullptr;
  return on;
}

std::array<gint64, static_cast<size_t>(StartupMark::count)>& marks() {
  static std::array<gint64, static_cast<size_t>(StartupMark::count)> kept = [] {
    std::array<gint64, static_cast<size_t>(StartupMark::count)> all{};
    all.fill(-1);
    return all;
  }();
  return kept;
}

}  // namespace

void markStartup(StartupMark mark, gint64 microseconds) {
  if (!wanted()) return;
  gint64& kept = marks()[static_cast<size_t>(mark)];
  if (kept < 0) kept = microseconds;
}

void reportStartupMarks() {
  static bool reported = false;
  if (!wanted() || reported) return;
  reported = true;
  const auto& m = marks();
  char line[256];
  const int length =
      std::snprintf(line, sizeof line,
                    "startup-times load=%" G_GINT64_FORMAT " app-init=%" G_GINT64_FORMAT " loaded=%" G_GINT64_FORMAT
                    " entered=%" G_GINT64_FORMAT " root=%" G_GINT64_FORMAT " laid-out=%" G_GINT64_FORMAT "\n",
                    m[0], m[1], m[2], m[3], m[4], m[5]);
  // write(2) at once: the reader may stop reading soon after the first frame.
  if (length > 0 && write(STDOUT_FILENO, line, static_cast<size_t>(length)) < 0)
    g_warning("the start's times could not be written");
}

}  // namespace engine
