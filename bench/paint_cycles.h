#pragma once

// What the drawing benchmarks share to time frames: the paint cycles of a window's frame
// clock (each frame's whole time, to the end of its layout and of its drawing), and a main
// loop driven turn by turn that notes its longest turn (whatever holds a frame back).

#include <gtk/gtk.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// One frame while recording: its whole time, and the parts of its paint cycle.
struct Frame {
  double ms = 0;
  double layoutMs = 0;  // from the cycle's start to the end of its layout (rows made included)
  double drawMs = 0;
};

// The paint cycles of one window's frame clock: when the last began and ended, and, while
// recording, every frame.
struct PaintCycles {
  Clock::time_point began;
  Clock::time_point laidOut;
  Clock::time_point painted;
  Clock::time_point ended;
  std::optional<Clock::time_point> firstEnded;  // of the first frame while recording
  int count = 0;
  bool recording = false;
  double scrollMs = 0;  // the scroll's own work not yet counted in a frame
  std::vector<Frame> frames;

  // Follows the frame clock of `window`, which is shown.
  void follow(Gtk::Window& window) {
    GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window.gobj()));
    g_signal_connect(clock, "before-paint", G_CALLBACK(&PaintCycles::begins), this);
    // After the toolkit's own handlers: the end of its layout and of its drawing.
    g_signal_connect_after(clock, "layout", G_CALLBACK(&PaintCycles::laidOutNow), this);
    g_signal_connect_after(clock, "paint", G_CALLBACK(&PaintCycles::paintedNow), this);
    g_signal_connect(clock, "after-paint", G_CALLBACK(&PaintCycles::ends), this);
  }

 private:
  static void begins(GdkFrameClock*, gpointer data) {
    auto* cycles = static_cast<PaintCycles*>(data);
    cycles->began = cycles->laidOut = cycles->painted = Clock::now();
  }
  static void laidOutNow(GdkFrameClock*, gpointer data) { static_cast<PaintCycles*>(data)->laidOut = Clock::now(); }
  static void paintedNow(GdkFrameClock*, gpointer data) { static_cast<PaintCycles*>(data)->painted = Clock::now(); }
  static void ends(GdkFrameClock*, gpointer data) {
    auto* cycles = static_cast<PaintCycles*>(data);
    cycles->ended = Clock::now();
    ++cycles->count;
    if (!cycles->recording) return;
    if (!cycles->firstEnded) cycles->firstEnded = cycles->ended;
    cycles->frames.push_back({cycles->scrollMs + msBetween(cycles->began, cycles->ended),
                              msBetween(cycles->began, cycles->laidOut), msBetween(cycles->laidOut, cycles->painted)});
    cycles->scrollMs = 0;
  }
};

// The longest turn of the main loop seen since it was last set to 0.
inline double longestTurnMs = 0;

inline void turn() {
  const auto began = Clock::now();
  Gtk::Main::iteration(false);
  longestTurnMs = std::max(longestTurnMs, msBetween(began, Clock::now()));
}

inline void turnWhilePending() {
  while (Gtk::Main::events_pending()) turn();
}

// Runs the main loop until nothing has happened for `quiet`, at most `limit`.
inline void untilIdle(std::chrono::milliseconds quiet, std::chrono::seconds limit) {
  const auto deadline = Clock::now() + limit;
  auto lastEvent = Clock::now();
  while (Clock::now() < deadline) {
    if (Gtk::Main::events_pending()) {
      turn();
      lastEvent = Clock::now();
    } else if (Clock::now() - lastEvent >= quiet) {
      return;
    } else {
      g_usleep(500);
    }
  }
}

inline double longestOf(const std::vector<Frame>& frames) {
  double longest = 0;
  for (const Frame& f : frames) longest = std::max(longest, f.ms);
  return longest;
}

// Runs the main loop until the window has painted once more, at most `limit`.
inline bool untilPainted(const PaintCycles& cycles, int before, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (cycles.count == before && Clock::now() < deadline) turn();
  return cycles.count != before;
}

}  // namespace bench
