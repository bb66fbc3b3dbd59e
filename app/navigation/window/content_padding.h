#pragma once

namespace Gtk {
class Widget;
}

namespace app {

// Insets around a screen's content, in pixels.
struct ContentPadding {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool operator==(const ContentPadding&) const = default;
};

// The insets that centre a content column of at most `maxWidth` pixels in a window of
// `windowWidth`: left and right each the larger of 16 and half of what is left over.
ContentPadding centeredContentPaddingFor(int windowWidth, int top, int bottom = 0, int maxWidth = 720);

// The same for the window that `context` is in (its own width while it has no window).
ContentPadding centeredContentPadding(const Gtk::Widget& context, int top, int bottom = 0, int maxWidth = 720);

}  // namespace app
