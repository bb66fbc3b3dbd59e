#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/box.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "components/avatar_photo_loader.h"
#include "data/chat/chat_message.h"
#include "data/chat/outgoing_message.h"

namespace app {

// The label of a voice note: "Voice note", or "Voice note · 12s" with the seconds
// (rounded, halves away from zero) kept left to right.
std::string voiceLabel(std::string_view language, std::optional<std::int64_t> durationMs);
// The label of a file: "PDF · <KiB rounded up> KB", kept left to right as a whole.
std::string fileLabel(std::int64_t sizeBytes);

// The widest a message bubble may be in a window `windowWidth` pixels wide: 0.78 times
// the smaller of the window and 760; a pending bubble: 0.78 times the window.
int messageBubbleWidth(int windowWidth);
int pendingBubbleWidth(int windowWidth);

// Images decoded from attachment bytes, by the bytes and the width they were decoded at,
// so that the photos of a retracted or sealed thread leave memory at once.
class DecodedImageCache {
 public:
  // The image of `bytes` scaled to `width` pixels wide (0: full size); none for bytes
  // that are no image.
  Glib::RefPtr<Gdk::Pixbuf> image(const std::string& bytes, int width);
  // Drops the full-size and the thumbnail (480) forms of `bytes`.
  void evict(const std::string& bytes);
  std::size_t size() const { return images_.size(); }

 private:
  std::map<std::pair<std::size_t, int>, std::pair<std::string, Glib::RefPtr<Gdk::Pixbuf>>> images_;
};

// What a message bubble is built with.
struct MessageBubbleInput {
  ChatMessage message;
  bool own = false;
  std::string time;
  bool seen = false;
  bool group = false;
  bool playing = false;
  std::optional<std::string> senderName;
  std::optional<std::string> senderPhoto;
  AvatarPhotoLoader photoLoader;
  int maxWidth = 0;
  std::string language;
  std::function<fw::Task<std::optional<std::string>>(std::string)> bytes;
  std::function<void()> open;
  std::function<void()> retract;  // none: no long press
  DecodedImageCache* images = nullptr;
};

// One message: the sender's name for others', the content (deleted, text, photo, voice
// note or file), the time and "Seen", on the end side for the user's own and the start
// side for others'. Widget names: message-<id>, retract-<id> (the box, with a retract
// action), conv-thumb-retry-<id>, conv-voice-<id>, conv-file-<id>.
Gtk::Widget& messageBubble(const MessageBubbleInput& input);

// One of the user's sends not yet confirmed: its label, "Sending…", "Waiting to send" for
// one kept in the outbox, or its failure with "Retry" (not for a forbidden send) and
// "Discard", always on the end side.
// Widget names: pending-<localId>, conv-queued, retry-<localId>, discard-<localId>.
Gtk::Widget& pendingBubble(const OutgoingMessage& message, int maxWidth, const std::string& language,
                           const std::string& failureLine, std::function<void()> retry, std::function<void()> discard);

}  // namespace app
