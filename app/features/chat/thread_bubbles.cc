/*
 * Builds the bubbles of a chat thread, one kind for messages and one for sends not yet confirmed,
 * as finished widget trees made from the values passed in. Nothing updates a bubble later, so a
 * changed message needs a new one; the exception is a photo, which loads its own bytes and redraws
 * itself. Those bytes are decoded through an image cache passed in by pointer, which must outlive
 * the bubbles that use it. The widgets are managed, so the container a bubble is packed into owns
 * it.
 */
#include "features/chat/thread_bubbles.h"

#include <async/spawn.h>
#include <cairomm/context.h>
#include <gdkmm/general.h>
#include <gtkmm/button.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/gesturelongpress.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <json/json_numbers.h>
#include <log/debug_log.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>

#include <functional>
#include <random>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/user_avatar.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "chat bubble: ";
constexpr int kThumbWidth = 480;
// Unicode's left-to-right isolate and the mark that ends it: used as a pair, they keep numbers and
// units in order inside a right-to-left line.
constexpr const char* kIsolateStart = "\u2066";
constexpr const char* kIsolateEnd = "\u2069";

// A label wrapped to at most `maxWidth` pixels: as wide as its text when that fits.
Gtk::Label& boundedLabel(const std::string& text, int maxWidth) {
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0);
  label.set_line_wrap(true);
  label.set_line_wrap_mode(Pango::WRAP_WORD_CHAR);
  int width = 0, height = 0;
  // Measured before any size is set, so this is the width of the text's own lines. A limit of 0 or
  // less means no limit, which is what a bubble width of 0 gives once the margins are taken off.
  label.get_layout()->get_pixel_size(width, height);
  if (maxWidth > 0 && width > maxWidth) label.set_size_request(maxWidth, -1);
  return label;
}

// Ten bars whose heights follow the attachment id, the same for the same id.
class Waveform : public Gtk::DrawingArea {
 public:
  Waveform(const std::string& attachmentId, bool playing) : playing_(playing) {
    set_size_request(50, 18);
    // The id's hash seeds the generator, so no heights have to be stored. std::hash promises equal
    // results only within one run of the program, so another run may show other bars.
    std::minstd_rand random(static_cast<std::uint32_t>(std::hash<std::string>{}(attachmentId)));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (double& h : heights_) h = 4 + 13 * unit(random);
  }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override {
    const double mid = get_allocated_height() / 2.0;
    // Each bar is 2.5 wide and starts 5 after the last: the first covers 1.25 to 3.75, the tenth
    // 46.25 to 48.75, inside the requested width of 50.
    double x = 1.25;
    for (double h : heights_) {
      if (playing_)
        cr->set_source_rgb(0xF7 / 255.0, 0x95 / 255.0, 0x27 / 255.0);
      else
        cr->set_source_rgba(1, 1, 1, 0.55);
      cr->rectangle(x, mid - h / 2, 2.5, h);
      cr->fill();
      x += 5;
    }
    return true;
  }

 private:
  bool playing_;
  double heights_[10] = {};
};

// A photo attachment: its bytes fetched once when shown, then the image decoded at 480
// and cut to cover 240 by 180; without bytes, the label with a spinner, then a retry.
class PhotoThumb : public Gtk::Box {
 public:
  PhotoThumb(std::string messageId, std::string label, std::string retryTooltip,
             std::function<fw::Task<std::optional<std::string>>(std::string)> bytes, std::function<void()> open,
             DecodedImageCache* images)
      : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6),
        messageId_(std::move(messageId)),
        label_(std::move(label)),
        retryTooltip_(std::move(retryTooltip)),
        loader_(std::move(bytes)),
        open_(std::move(open)),
        images_(images) {
    set_name("conv-thumb-" + messageId_);
    draw();
    fetch();
  }

  // Static, because the thumb can be destroyed while the load is suspended. The loader is copied
  // into the coroutine for the same reason, and after the await self is not touched until the
  // token has been checked.
  static fw::Task<void> fetchOf(PhotoThumb* self, fw::LifetimeToken alive) {
    auto loader = self->loader_;
    std::optional<std::string> bytes;
    try {
      bytes = co_await loader(self->messageId_);
    } catch (...) {
      // A failed load goes on like one that gave no bytes, so it ends with the retry button.
      fw::logFailure("chat: ", "a photo's thumbnail could not be loaded", std::current_exception());
    }
    if (!alive) co_return;
    self->done_ = true;
    self->bytes_ = bytes;
    self->draw();
  }

 private:
  void fetch() {
    // One load at a time: started_ stays set after a load ends, and only retry() clears it.
    if (started_ || !loader_) return;
    started_ = true;
    fw::spawn(fetchOf(this, lifetime_.token()), kLogPrefix);
  }
  void retry() {
    started_ = false;
    done_ = false;
    draw();
    fetch();
  }
  void draw() {
    for (Gtk::Widget* child : get_children()) remove(*child);
    Glib::RefPtr<Gdk::Pixbuf> image;
    if (bytes_ && images_) image = images_->image(*bytes_, kThumbWidth);
    if (image) {
      // The larger ratio makes the image cover the whole 240 by 180 area. An image of 480 by 240
      // has ratios 0.5 and 0.75, becomes 360 by 180 and loses 60 pixels on the left and on the
      // right.
      const double scale = std::max(240.0 / image->get_width(), 180.0 / image->get_height());
      auto scaled =
          image->scale_simple(std::max(1, static_cast<int>(image->get_width() * scale)),
                              std::max(1, static_cast<int>(image->get_height() * scale)), Gdk::INTERP_BILINEAR);
      // The casts above can leave a side just under its target, so the offset is held at 0 or more
      // and the cut at the scaled size: a sub-image must lie inside its source.
      const int x = std::max(0, (scaled->get_width() - 240) / 2), y = std::max(0, (scaled->get_height() - 180) / 2);
      auto cover = Gdk::Pixbuf::create_subpixbuf(scaled, x, y, std::min(240, scaled->get_width()),
                                                 std::min(180, scaled->get_height()));
      auto& button = *Gtk::make_managed<Gtk::Button>();
      button.set_name("conv-photo-" + messageId_);
      button.set_relief(Gtk::RELIEF_NONE);
      button.add(*Gtk::make_managed<Gtk::Image>(cover));
      button.get_accessible()->set_name(label_);
      applyFixedStyle(button, "* { border-radius: 12px; padding: 0; }");
      button.signal_clicked().connect([this] {
        if (open_) open_();
      });
      pack_start(button, Gtk::PACK_SHRINK);
    } else {
      pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::image), Gtk::PACK_SHRINK);
      pack_start(*Gtk::make_managed<Gtk::Label>(label_), Gtk::PACK_SHRINK);
      if (!done_) {
        auto& spinner = *Gtk::make_managed<Gtk::Spinner>();
        spinner.set_size_request(12, 12);
        spinner.start();
        pack_start(spinner, Gtk::PACK_SHRINK);
      } else {
        auto& again = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::refreshCw, retryTooltip_);
        again.set_name("conv-thumb-retry-" + messageId_);
        again.signal_clicked().connect([this] { retry(); });
        pack_start(again, Gtk::PACK_SHRINK);
      }
    }
    // A redraw can come after the bubble was shown, and new widgets start hidden.
    show_all_children();
  }

  std::string messageId_;
  std::string label_;
  std::string retryTooltip_;
  std::function<fw::Task<std::optional<std::string>>(std::string)> loader_;
  std::function<void()> open_;
  DecodedImageCache* images_;
  std::optional<std::string> bytes_;
  bool started_ = false;
  bool done_ = false;
  fw::Lifetime lifetime_;
};

// Makes the whole note one button. The playing state is fixed when it is built, so starting or
// stopping playback needs a new bubble; the click only calls open, if there is one.
Gtk::Widget& voiceNote(const ChatAttachment& attachment, const std::string& label, bool playing,
                       const std::string& messageId, std::function<void()> open) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name("conv-voice-" + messageId);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto& glyph = *Gtk::make_managed<Gtk::Label>(playing ? "\u23F8" : "\u25B6");
  applyFixedStyle(glyph, playing ? "* { color: #F79527; font-size: 18px; }" : "* { color: #FFFFFF; font-size: 18px; }");
  row.pack_start(glyph, Gtk::PACK_SHRINK);
  row.pack_start(*Gtk::make_managed<Waveform>(attachment.id, playing), Gtk::PACK_SHRINK);
  auto& text = *Gtk::make_managed<Gtk::Label>(label);
  text.set_ellipsize(Pango::ELLIPSIZE_END);
  row.pack_start(text, Gtk::PACK_SHRINK);
  button.add(row);
  button.signal_clicked().connect([open] {
    if (open) open();
  });
  return button;
}

}  // namespace

// Without a duration the word stands alone. 12499 ms gives 12s and 12500 ms gives 13s; if the
// rounding yields no value, 0 is shown.
std::string voiceLabel(std::string_view language, std::optional<std::int64_t> durationMs) {
  const std::string word = tr("convVoice", language);
  if (!durationMs) return word;
  const auto seconds = fw::json::roundHalfAway(static_cast<double>(*durationMs) / 1000.0).value_or(0);
  return word + " · " + kIsolateStart + std::to_string(seconds) + "s" + kIsolateEnd;
}

// Adding 1023 before the division rounds up: 1 and 1024 bytes give 1, 1025 bytes give 2. A size of
// 0 or less gives 0.
std::string fileLabel(std::int64_t sizeBytes) {
  const std::int64_t kib = sizeBytes <= 0 ? 0 : (sizeBytes + 1023) / 1024;
  return std::string(kIsolateStart) + "PDF · " + std::to_string(kib) + " KB" + kIsolateEnd;
}

// The cast drops the fraction: a window of 820 gives 0.78 times 760, or 592.8, and so 592.
// pendingBubbleWidth() has no upper limit and gives 639 for the same window.
int messageBubbleWidth(int windowWidth) { return static_cast<int>(0.78 * std::min(windowWidth, 760)); }
int pendingBubbleWidth(int windowWidth) { return static_cast<int>(0.78 * windowWidth); }

// Looks an image up by the hash of its bytes and the width, and decodes it on a miss. The entry
// also keeps the bytes and compares them, since different images can share a hash; the newer one
// then replaces the older.
Glib::RefPtr<Gdk::Pixbuf> DecodedImageCache::image(const std::string& bytes, int width) {
  const auto key = std::make_pair(std::hash<std::string>{}(bytes), width);
  if (auto it = images_.find(key); it != images_.end() && it->second.first == bytes) return it->second.second;
  Glib::RefPtr<Gdk::Pixbuf> decoded;
  try {
    auto loader = Gdk::PixbufLoader::create();
    if (width > 0) {
      // The size is announced while the bytes are written, so this is connected before write(). It
      // only shrinks: at width 480 an image of 1200 by 900 becomes 480 by 360, while one 300 wide
      // keeps its size.
      loader->signal_size_prepared().connect([loader, width](int w, int h) {
        if (w > width) loader->set_size(width, std::max(1, h * width / w));
      });
    }
    loader->write(reinterpret_cast<const guint8*>(bytes.data()), bytes.size());
    loader->close();
    decoded = loader->get_pixbuf();
  } catch (const Glib::Error&) {
    return {};
  }
  if (decoded) images_[key] = {bytes, decoded};
  return decoded;
}

void DecodedImageCache::evict(const std::string& bytes) {
  const std::size_t hash = std::hash<std::string>{}(bytes);
  // Only these two widths are dropped; an image cached at another width stays. A pixbuf is
  // reference counted, so one that a caller still holds remains valid.
  for (int width : {0, kThumbWidth}) images_.erase({hash, width});
}

// Builds a row with an optional avatar and a coloured box that stacks the sender's name, one kind
// of content and the time. The content tests run in order, and the first that fits decides.
Gtk::Widget& messageBubble(const MessageBubbleInput& in) {
  const ChatMessage& m = in.message;
  auto& line = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  line.set_name("message-" + m.id);
  line.set_halign(in.own ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  if (!in.own && in.group) {
    auto& avatar = *Gtk::make_managed<UserAvatar>(in.senderPhoto, in.senderName, m.senderId, 15, in.photoLoader);
    avatar.set_name("conv-sender-avatar");
    avatar.set_valign(Gtk::ALIGN_START);
    line.pack_start(avatar, Gtk::PACK_SHRINK);
  }
  auto& box = *Gtk::make_managed<Gtk::EventBox>();
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  column.set_margin_start(10);
  column.set_margin_end(10);
  column.set_margin_top(6);
  column.set_margin_bottom(6);
  applyFixedStyle(box, in.own ? "* { background-color: rgba(247, 149, 39, 0.22); border-radius: 14px; }"
                              : "* { background-color: #1E293B; border-radius: 14px; }");
  if (!in.own && in.senderName) {
    auto& name = *Gtk::make_managed<Gtk::Label>(*in.senderName);
    name.set_name("conv-sender-name");
    name.set_xalign(0);
    applyFixedStyle(name, "* { color: #14B8A6; font-weight: bold; font-size: smaller; }");
    column.pack_start(name, Gtk::PACK_SHRINK);
  }
  // Only the first attachment is used, and a message that has one does not show its body.
  const ChatAttachment* attachment = m.attachments.empty() ? nullptr : &m.attachments.front();
  // Tested before the attachment, so that a deleted message shows neither text nor a photo still
  // present in its data.
  if (m.deletedAt) {
    auto& text = *Gtk::make_managed<Gtk::Label>(tr("convDeleted", in.language));
    text.set_name("conv-deleted");
    text.set_xalign(0);
    applyFixedStyle(text, "* { color: #94A3B8; font-style: italic; }");
    column.pack_start(text, Gtk::PACK_SHRINK);
  } else if (!attachment) {
    // 20 is the column's margin of 10 on each side, which counts towards the bubble's width.
    auto& body = boundedLabel(m.body.value_or(""), in.maxWidth - 20);
    body.set_name("conv-body");
    body.set_selectable(false);
    applyFixedStyle(body, "* { color: #FFFFFF; }");
    column.pack_start(body, Gtk::PACK_SHRINK);
  } else if (attachment->kind == "image") {
    column.pack_start(*Gtk::make_managed<PhotoThumb>(m.id, tr("talkPhotoWord", in.language),
                                                     tr("updRetry", in.language), in.bytes, in.open, in.images),
                      Gtk::PACK_SHRINK);
  } else if (attachment->kind == "audio") {
    column.pack_start(
        voiceNote(*attachment, voiceLabel(in.language, attachment->durationMs), in.playing, m.id, in.open),
        Gtk::PACK_SHRINK);
  } else {
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    row.set_name("conv-file-" + m.id);
    row.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::fileText), Gtk::PACK_SHRINK);
    auto& label = *Gtk::make_managed<Gtk::Label>(fileLabel(attachment->sizeBytes));
    label.set_name("conv-file-label");
    applyFixedStyle(label, "* { color: #FFFFFF; }");
    row.pack_start(label, Gtk::PACK_SHRINK);
    column.pack_start(row, Gtk::PACK_SHRINK);
  }
  std::string when = in.time;
  if (in.seen) when += " · " + tr("convSeen", in.language);
  auto& time = *Gtk::make_managed<Gtk::Label>(when);
  time.set_name("conv-time");
  time.set_xalign(in.own ? 1 : 0);
  applyFixedStyle(time, "* { color: #94A3B8; font-size: smaller; }");
  column.pack_start(time, Gtk::PACK_SHRINK);
  box.add(column);
  if (in.retract) {
    box.set_name("retract-" + m.id);
    // A GTK 3 widget does not own its gestures: without the reference stored on the box below,
    // this one would be gone when the function returns.
    auto gesture = Gtk::GestureLongPress::create(box);
    gesture->set_propagation_phase(Gtk::PHASE_TARGET);
    // Copied, because the input is only borrowed for this call and the press comes later.
    auto retract = in.retract;
    gesture->signal_pressed().connect([retract](double, double) { retract(); });
    // The gesture lives as long as the box.
    box.set_data("conv-long-press", new Glib::RefPtr<Gtk::GestureLongPress>(gesture),
                 [](gpointer data) { delete static_cast<Glib::RefPtr<Gtk::GestureLongPress>*>(data); });
  }
  line.pack_start(box, Gtk::PACK_SHRINK);
  line.show_all();
  return line;
}

// Shows at most one state: sending comes before queued and queued before a failure, so the buttons
// appear only when neither of the first two holds.
Gtk::Widget& pendingBubble(const OutgoingMessage& message, int maxWidth, const std::string& language,
                           const std::string& failureLine, std::function<void()> retry, std::function<void()> discard) {
  std::string label;
  // A send without a file shows its text. With a file the MIME type picks the word, and a missing
  // or different type is called PDF.
  if (!message.path)
    label = message.body.value_or("");
  else if (message.mimeType && message.mimeType->starts_with("audio/"))
    label = tr("convVoice", language);
  else if (message.mimeType && message.mimeType->starts_with("image/"))
    label = tr("talkPhotoWord", language);
  else
    label = "PDF";
  auto& box = *Gtk::make_managed<Gtk::EventBox>();
  box.set_name("pending-" + message.localId);
  box.set_halign(Gtk::ALIGN_END);
  // The transparent border is as wide as the red one, so the bubble keeps its size when a send
  // fails.
  applyFixedStyle(box, message.error ? "* { background-color: rgba(247, 149, 39, 0.12); border-radius: 14px; "
                                       "border: 1px solid rgba(220, 53, 69, 0.6); }"
                                     : "* { background-color: rgba(247, 149, 39, 0.12); border-radius: 14px; "
                                       "border: 1px solid transparent; }");
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  column.set_margin_start(10);
  column.set_margin_end(10);
  column.set_margin_top(6);
  column.set_margin_bottom(6);
  auto& text = boundedLabel(label, maxWidth - 20);
  applyFixedStyle(text, "* { color: #FFFFFF; }");
  column.pack_start(text, Gtk::PACK_SHRINK);
  if (message.sending) {
    auto& sending = *Gtk::make_managed<Gtk::Label>(tr("convSending", language));
    sending.set_name("conv-sending");
    sending.set_xalign(0);
    applyFixedStyle(sending, "* { color: #94A3B8; font-size: smaller; }");
    column.pack_start(sending, Gtk::PACK_SHRINK);
  } else if (message.queued) {
    auto& waiting = *Gtk::make_managed<Gtk::Label>(tr("convQueued", language));
    waiting.set_name("conv-queued");
    waiting.set_xalign(0);
    applyFixedStyle(waiting, "* { color: #94A3B8; font-size: smaller; }");
    column.pack_start(waiting, Gtk::PACK_SHRINK);
  } else if (message.error) {
    auto& error = boundedLabel(failureLine, maxWidth - 20);
    error.set_name("conv-send-error");
    applyFixedStyle(error, "* { color: #DC3545; font-size: smaller; }");
    column.pack_start(error, Gtk::PACK_SHRINK);
    auto& actions = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    // An empty retry leaves its button out; discard is connected without a test, so the caller has
    // to supply it.
    if (retry) {
      auto& again = *Gtk::make_managed<Gtk::Button>(tr("talkRetry", language));
      again.set_name("retry-" + message.localId);
      again.set_relief(Gtk::RELIEF_NONE);
      again.signal_clicked().connect(retry);
      actions.pack_start(again, Gtk::PACK_SHRINK);
    }
    auto& drop = *Gtk::make_managed<Gtk::Button>(tr("convDiscard", language));
    drop.set_name("discard-" + message.localId);
    drop.set_relief(Gtk::RELIEF_NONE);
    drop.signal_clicked().connect(discard);
    actions.pack_start(drop, Gtk::PACK_SHRINK);
    column.pack_start(actions, Gtk::PACK_SHRINK);
  }
  box.add(column);
  box.show_all();
  return box;
}

}  // namespace app
