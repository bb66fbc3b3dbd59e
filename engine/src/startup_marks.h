#pragma once

#include <glib.h>

namespace engine {

// The moments of a start, kept only when TOLBRENN_STARTUP_TIMES is set (the start-up
// benchmark sets it), so that the time to the first frame can be told apart: the launcher
// and the engine, loading the application library and what it pulls in, its static
// initialisers, its entry, its first widget tree and that tree laid out.
enum class StartupMark { loadBegins, appInitBegins, loaded, entered, rootSet, laidOut, count };

// Records `mark` at `microseconds` of the monotonic clock (now when left out); the first
// record of a mark holds.
void markStartup(StartupMark mark, gint64 microseconds = g_get_monotonic_time());

// Writes the marks kept so far as one line on standard output, once:
// "startup-times load=<us> app-init=<us> loaded=<us> entered=<us> root=<us> laid-out=<us>\n",
// each the monotonic clock in microseconds (-1 for a mark never reached). The launcher
// shows its window only after the first tree is laid out, so the line comes before its
// first frame.
void reportStartupMarks();

}  // namespace engine
