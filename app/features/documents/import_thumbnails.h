#pragma once

#include <async/lifetime.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/box.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The import's photo thumbnails, each decoded once, off the main loop, at 240 pixels and
// cut to its square, however often the sheet is built again; the views scale that square
// to their size with rounded corners.
class ImportThumbnails {
 public:
  static constexpr int kDecodedSide = 240;

  // A square of `size` pixels that shows the photo of `bytes` once it is decoded, or a
  // broken-image icon for bytes that are no image; the first view of these bytes starts
  // their decode. Widget names: `name`-picture, `name`-broken.
  Gtk::Widget& view(const std::string& bytes, int size, const std::string& name);
  // How many decodes were started.
  std::size_t decodes() const { return slots_.size(); }

 private:
  struct Slot {
    bool done = false;
    Glib::RefPtr<Gdk::Pixbuf> image;
    std::vector<std::function<void()>> waiting;
  };
  std::map<std::size_t, std::shared_ptr<Slot>> slots_;
};

}  // namespace app
