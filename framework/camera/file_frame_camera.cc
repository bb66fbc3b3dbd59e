/*
 * Feeds chosen image files into the capture stream and paints the current one. A click on the
 * button spawns choose(), which awaits the chooser's answer and hands its paths to takeFiles();
 * that keeps each file's bytes in frames_, emits them and has show() decode the last one for
 * draw(). switchCamera() goes round the same kept bytes. dispose() sets disposed_, which makes a
 * later switch or a late chooser answer do nothing.
 */
#include "camera/file_frame_camera.h"

#include <engine/plugin_channels.h>
#include <gdkmm/general.h>
#include <gdkmm/pixbufloader.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "async/spawn.h"
#include "channels/method_channel.h"
#include "files/file_bytes.h"
#include "log/debug_log.h"

namespace fw::camera {

namespace {

constexpr const char* kLogPrefix = "camera files: ";

// Gives an empty pointer for bytes that do not decode, so such a file leaves the preview black
// while its capture event still carries the bytes.
Glib::RefPtr<Gdk::Pixbuf> previewOf(const std::string& bytes) {
  try {
    auto loader = Gdk::PixbufLoader::create();
    loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
    loader->close();
    auto pixbuf = loader->get_pixbuf();
    if (!pixbuf) return {};
    // The loader leaves the pixels as stored, so a photo's orientation tag has to be applied
    // separately.
    auto upright = pixbuf->apply_embedded_orientation();
    return upright ? upright : pixbuf;
  } catch (const Glib::Error& error) {
    debugLog(kLogPrefix, "a chosen file is no picture: " + error.what().raw());
    return {};
  }
}

}  // namespace

FileFrameCamera::FileFrameCamera(engine::Messenger& messenger, std::string chooseLabel, std::string filterLabel)
    : messenger_(&messenger), filterLabel_(std::move(filterLabel)), choose_(chooseLabel) {
  overlay_.set_name("camera-files-preview");
  // Connected before the default handler (false); draw() returns true, which ends the signal
  // there.
  picture_.signal_draw().connect(sigc::mem_fun(*this, &FileFrameCamera::draw), false);
  picture_.set_hexpand(true);
  picture_.set_vexpand(true);
  choose_.set_name("camera-files-choose");
  choose_.set_halign(Gtk::ALIGN_END);
  choose_.set_valign(Gtk::ALIGN_START);
  choose_.set_margin_top(12);
  choose_.set_margin_end(12);
  // The spawned coroutine may still wait for the chooser when the camera is destroyed; the token
  // lets it notice that before it touches the camera.
  choose_.signal_clicked().connect([this] { spawn(choose(this, lifetime_.token()), kLogPrefix); });
  overlay_.add(picture_);
  overlay_.add_overlay(choose_);
  overlay_.show_all();
}

FileFrameCamera::~FileFrameCamera() = default;

void FileFrameCamera::switchCamera() {
  if (disposed_ || frames_.empty()) return;
  // Wraps round: with three frames and current_ at 2, (2 + 1) % 3 gives 0. A single frame is shown
  // and sent again.
  const std::size_t next = (current_ + 1) % frames_.size();
  show(next);
  // Emitted last, since a subscriber may dispose of the camera. The event holds its own copy of
  // the bytes, so clearing frames_ does not affect it.
  captures_.emit(CaptureEvent{frames_[next]});
}

void FileFrameCamera::dispose() {
  disposed_ = true;
  frames_.clear();
  shown_.reset();
  choose_.set_sensitive(false);
  picture_.queue_draw();
}

void FileFrameCamera::takeFiles(const std::vector<std::string>& paths) {
  if (disposed_) return;
  for (const std::string& path : paths) {
    try {
      // A failed read adds nothing, so past the catch frames_.back() is the file just read.
      frames_.push_back(fileBytes(path));
    } catch (const std::exception& error) {
      logFailure(kLogPrefix, "a chosen file could not be read", std::current_exception());
      continue;
    }
    // A subscriber may dispose of the camera on an event: stop there.
    captures_.emit(CaptureEvent{frames_.back()});
    if (disposed_) return;
  }
  // Only the last frame is decoded, not each file on the way. When no new file could be read, the
  // newest earlier frame is shown.
  if (!frames_.empty()) show(frames_.size() - 1);
}

// Static, with the camera passed as a plain pointer: after the await, self may be used only once
// alive has been checked. An answer that is not an array counts as no files.
Task<void> FileFrameCamera::choose(FileFrameCamera* self, LifetimeToken alive) {
  const nlohmann::json arguments = {
      {"filters", nlohmann::json::array({{{"label", self->filterLabel_}, {"mimeTypes", {"image/*"}}}})}};
  const MethodChannel chooser(*self->messenger_, engine::channels::kFileChooser);
  Task<nlohmann::json> asking = chooser.invoke("openFiles", arguments);
  const nlohmann::json answer = co_await std::move(asking);
  if (!alive) co_return;
  std::vector<std::string> paths;
  if (answer.is_array())
    for (const nlohmann::json& path : answer)
      if (path.is_string()) paths.push_back(path.get<std::string>());
  self->takeFiles(paths);
}

void FileFrameCamera::show(std::size_t index) {
  current_ = index;
  shown_ = previewOf(frames_[index]);
  picture_.queue_draw();
}

bool FileFrameCamera::draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const double width = picture_.get_allocated_width();
  const double height = picture_.get_allocated_height();
  cr->set_source_rgb(0, 0, 0);
  cr->paint();
  if (!shown_ || width <= 0 || height <= 0) return true;
  // Scaled to cover: the larger of the two factors, centred, the overflow cut off.
  const double scale = std::max(width / shown_->get_width(), height / shown_->get_height());
  // For an 800 × 400 image in a 400 × 300 area the factors are 0.5 and 0.75; at 0.75 it is 600 ×
  // 300 and starts at x = -100. Moving before scaling keeps this offset in widget pixels.
  cr->translate((width - shown_->get_width() * scale) / 2, (height - shown_->get_height() * scale) / 2);
  cr->scale(scale, scale);
  Gdk::Cairo::set_source_pixbuf(cr, shown_, 0, 0);
  cr->paint();
  return true;
}

}  // namespace fw::camera
