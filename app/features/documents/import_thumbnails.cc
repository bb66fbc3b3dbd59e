/*
 * Gives the import sheet its thumbnail widgets and shares one decode among the views of the same
 * photo. view() finds or makes a slot by the hash of the bytes; the first call spawns decode(),
 * and views made before it ends queue a callback in the slot. When the image arrives it is kept
 * there, the queue is run, and later views are filled at once.
 */
#include "features/documents/import_thumbnails.h"

#include <async/spawn.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include <utility>

#include "components/picture_off_main_loop.h"
#include "components/rounded_picture.h"

namespace app {

namespace {

// Corner size as a share of the side: a view of 100 pixels passes 16 to RoundedPicture.
constexpr double kCornerShare = 0.16;

// One thumbnail's square, filled when its slot is decoded (maybe after the view is gone).
class ThumbnailView : public Gtk::Box {
 public:
  ThumbnailView(int size, std::string name) : size_(size), name_(std::move(name)) { set_size_request(size, size); }

  void fill(const Glib::RefPtr<Gdk::Pixbuf>& image) {
    fw::ui::releaseChildren(*this);
    Gtk::Widget* shown = nullptr;
    if (image) {
      shown = Gtk::make_managed<RoundedPicture>(image, size_, size_ * kCornerShare);
      shown->set_name(name_ + "-picture");
    } else {
      shown = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::image);
      shown->set_name(name_ + "-broken");
      shown->set_size_request(size_, size_);
    }
    pack_start(*shown, Gtk::PACK_EXPAND_WIDGET);
    shown->show();
  }
  fw::LifetimeToken alive() { return lifetime_.token(); }

 private:
  int size_;
  std::string name_;
  fw::Lifetime lifetime_;
};

// Owns its copy of the bytes, as the caller's string may be gone before the worker ends. done is
// called on failure too, so waiting views do not stay empty.
fw::Task<void> decode(std::shared_ptr<std::string> bytes, std::function<void(Glib::RefPtr<Gdk::Pixbuf>)> done) {
  Glib::RefPtr<Gdk::Pixbuf> image;
  try {
    fw::Task<Glib::RefPtr<Gdk::Pixbuf>> decoding =
        decodedOffMainLoop(std::move(*bytes), ImportThumbnails::kDecodedSide);
    image = co_await std::move(decoding);
  } catch (...) {
    // A worker that could not start: the broken-image icon says it, spawn's log line why.
    done({});
    throw;
  }
  done(std::move(image));
}

}  // namespace

Gtk::Widget& ImportThumbnails::view(const std::string& bytes, int size, const std::string& name) {
  auto& view = *Gtk::make_managed<ThumbnailView>(size, name);
  std::shared_ptr<Slot>& slot = slots_[std::hash<std::string>{}(bytes)];
  if (!slot) {
    slot = std::make_shared<Slot>();
    std::weak_ptr<Slot> weak = slot;
    fw::spawn(decode(std::make_shared<std::string>(bytes),
                     [weak](Glib::RefPtr<Gdk::Pixbuf> image) {
                       const std::shared_ptr<Slot> held = weak.lock();
                       if (!held) return;
                       held->done = true;
                       held->image = std::move(image);
                       // The queue is emptied before the callbacks run, so each is called once and
                       // one that adds to waiting cannot upset the loop.
                       for (auto& tell : std::exchange(held->waiting, {})) tell();
                     }),
              "paper import: ");
  }
  if (slot->done) {
    view.fill(slot->image);
  } else {
    // The slot owns this callback, so a strong pointer to the slot would keep it alive in a cycle.
    std::weak_ptr<Slot> weak = slot;
    slot->waiting.push_back([alive = view.alive(), target = &view, weak] {
      if (const std::shared_ptr<Slot> held = weak.lock(); held && alive) target->fill(held->image);
    });
  }
  return view;
}

}  // namespace app
