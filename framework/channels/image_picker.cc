/*
 * Asks the file chooser channel for paths and turns picked images into new files in the temporary
 * folder. pick() and pickMany() hand over to coroutines that await the chooser and then run each
 * path through reencodedOrAsIs() and reencode(); pickVideo() stops at the path. These coroutines
 * are free functions holding copies of the folder and options, so they share no state with the
 * picker except the messenger pointer. GLib errors become std::runtime_error on the way out.
 */
#include "channels/image_picker.h"

#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "channels/method_channel.h"

namespace fw {

namespace {

// unique_ptr calls its deleter for a non-null pointer only, so g_object_unref never receives null
// here.
struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// Takes ownership of `error`, which may be null: its text is copied into the message before it is
// freed, so the caller must not use it afterwards.
[[noreturn]] void failWith(const std::string& what, GError* error) {
  std::string message = what;
  if (error) {
    message += ": ";
    message += error->message;
    g_error_free(error);
  }
  throw std::runtime_error(message);
}

bool namedPng(const std::string& path) {
  // Without this check the subtraction below would wrap round for a name shorter than four
  // characters.
  if (path.size() < 4) return false;
  std::string ending = path.substr(path.size() - 4);
  for (char& c : ending) c = static_cast<char>(g_ascii_tolower(c));
  return ending == ".png";
}

[[noreturn]] void noCamera() { throw std::runtime_error("this build has no camera capture"); }

// The chosen file's path through the chooser showing `mimeType` only; none on a cancel.
Task<std::optional<std::string>> chosen(engine::Messenger* messenger, ImageSource source, bool cameraOpensChooser,
                                        std::string filterLabel, std::string mimeType) {
  // Refused before any dialog opens.
  if (source == ImageSource::camera && !cameraOpensChooser) noCamera();
  const nlohmann::json arguments = {
      {"filters", nlohmann::json::array({{{"label", filterLabel}, {"mimeTypes", {mimeType}}}})}};
  const MethodChannel chooser(*messenger, engine::channels::kFileChooser);
  Task<nlohmann::json> asking = chooser.invoke("openFile", arguments);
  const nlohmann::json answer = co_await std::move(asking);
  // Anything but a string counts as a cancel, not as an error.
  if (!answer.is_string()) co_return std::nullopt;
  co_return answer.get<std::string>();
}

std::string reencodedOrAsIs(const std::string& picked, const std::string& folder, const ImagePicker::Options& options) {
  if (!options.undecodablePassesUnchanged) return ImagePicker::reencode(picked, folder, options);
  // Looks up the file's format without loading the image. The returned format belongs to GdkPixbuf
  // and is not freed here.
  GdkPixbufFormat* format = gdk_pixbuf_get_file_info(picked.c_str(), nullptr, nullptr);
  if (!format) return picked;  // not an image GdkPixbuf reads: as it is
  return ImagePicker::reencode(picked, folder, options);
}

// The parameters are taken by value because the coroutine keeps using them after the chooser's
// answer, when the caller's own may be gone.
Task<std::optional<std::string>> pickFrom(engine::Messenger* messenger, std::string folder,
                                          ImagePicker::Options options, ImageSource source, std::string filterLabel) {
  Task<std::optional<std::string>> choosing =
      chosen(messenger, source, options.cameraOpensChooser, std::move(filterLabel), "image/*");
  const std::optional<std::string> picked = co_await std::move(choosing);
  if (!picked) co_return std::nullopt;
  co_return reencodedOrAsIs(*picked, folder, options);
}

Task<std::vector<std::string>> pickSeveral(engine::Messenger* messenger, std::string folder,
                                           ImagePicker::Options options, std::string filterLabel) {
  const nlohmann::json arguments = {
      {"filters", nlohmann::json::array({{{"label", filterLabel}, {"mimeTypes", {"image/*"}}}})}};
  const MethodChannel chooser(*messenger, engine::channels::kFileChooser);
  Task<nlohmann::json> asking = chooser.invoke("openFiles", arguments);
  const nlohmann::json answer = co_await std::move(asking);
  std::vector<std::string> paths;
  if (!answer.is_array()) co_return paths;
  // Entries that are not strings are skipped. An exception from one file ends the whole pick, so
  // no partial list is returned.
  for (const nlohmann::json& path : answer)
    if (path.is_string()) paths.push_back(reencodedOrAsIs(path.get<std::string>(), folder, options));
  co_return paths;
}

}  // namespace

ImagePicker::ImagePicker(engine::Messenger& messenger, std::string temporaryFolder)
    : ImagePicker(messenger, std::move(temporaryFolder), Options{}) {}

ImagePicker::ImagePicker(engine::Messenger& messenger, std::string temporaryFolder, Options options)
    : messenger_(&messenger), folder_(std::move(temporaryFolder)), options_(options) {}

Task<std::optional<std::string>> ImagePicker::pick(ImageSource source, std::string filterLabel) const {
  return pickFrom(messenger_, folder_, options_, source, std::move(filterLabel));
}

Task<std::vector<std::string>> ImagePicker::pickMany(std::string filterLabel) const {
  return pickSeveral(messenger_, folder_, options_, std::move(filterLabel));
}

Task<std::optional<std::string>> ImagePicker::pickVideo(ImageSource source, std::string filterLabel) const {
  return chosen(messenger_, source, options_.cameraOpensChooser, std::move(filterLabel), "video/*");
}

std::string ImagePicker::reencode(const std::string& picked, const std::string& folder) {
  return reencode(picked, folder, Options{});
}

// Works through borrowed pointers: `image` points to the latest stage, while read, upright, scaled
// and flat own the stages until the function returns. The order matters: orientation before
// measuring, scaling before flattening, and the temporary file only once the pixels are ready.
std::string ImagePicker::reencode(const std::string& picked, const std::string& folder, const Options& options) {
  GError* error = nullptr;
  Pixbuf read(gdk_pixbuf_new_from_file(picked.c_str(), &error));
  if (!read) failWith("not a readable image", error);
  Pixbuf upright(gdk_pixbuf_apply_embedded_orientation(read.get()));
  GdkPixbuf* image = upright ? upright.get() : read.get();
  // Measured after the orientation is applied, since a quarter turn swaps the sides: 4000 × 3000
  // becomes 3000 × 4000, and the box applies to the upright image.
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  Pixbuf scaled;
  if (width > options.maxWidth || height > options.maxHeight) {
    // The smaller factor makes both sides fit: 4000 × 3000 with a maximum width of 1600 and no
    // height limit gives 0.4, so 1600 × 1200. The clamp keeps a very thin image alive: 10000 × 2
    // gives 0.16, and its height of 0.32 rounds to 0 but becomes 1.
    const double factor =
        std::min(static_cast<double>(options.maxWidth) / width, static_cast<double>(options.maxHeight) / height);
    const int scaledWidth = std::clamp(static_cast<int>(std::lround(width * factor)), 1, options.maxWidth);
    const int scaledHeight = std::clamp(static_cast<int>(std::lround(height * factor)), 1, options.maxHeight);
    scaled.reset(gdk_pixbuf_scale_simple(image, scaledWidth, scaledHeight, GDK_INTERP_BILINEAR));
    if (!scaled) throw std::runtime_error("the image could not be scaled");
    image = scaled.get();
  }
  // Decided by the picked file's name, not by its contents; it sets both the new file's ending and
  // its format.
  const bool png = options.keepPng && namedPng(picked);
  // JPEG has no transparency: an image with alpha goes on white.
  Pixbuf flat;
  if (!png && gdk_pixbuf_get_has_alpha(image)) {
    // The function paints a checkerboard behind the image; with both colours white the squares of
    // 8 pixels vanish. The size stays the same, so nearest-neighbour sampling changes no detail.
    flat.reset(gdk_pixbuf_composite_color_simple(image, gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image),
                                                 GDK_INTERP_NEAREST, 255, 8, 0xFFFFFF, 0xFFFFFF));
    if (!flat) throw std::runtime_error("the image could not be flattened");
    image = flat.get();
  }
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) throw std::runtime_error("the temporary folder cannot be made");
  std::string path = folder + (png ? "/picked-XXXXXX.png" : "/picked-XXXXXX.jpg");
  // Replaces the X's in `path` itself and creates the file, readable and writable by its owner
  // only, which reserves a unique name. The descriptor is closed at once because gdk_pixbuf_save
  // opens the file by path.
  const int fd = g_mkstemp_full(path.data(), 0, 0600);
  if (fd < 0) throw std::runtime_error("no temporary file can be made");
  g_close(fd, nullptr);
  // gdk_pixbuf_save takes its options as pairs of strings ended by a null, so the number goes in
  // as text and must live until the call returns.
  const std::string quality = std::to_string(options.jpegQuality);
  const bool saved = png ? gdk_pixbuf_save(image, path.c_str(), "png", &error, nullptr)
                         : gdk_pixbuf_save(image, path.c_str(), "jpeg", &error, "quality", quality.c_str(), nullptr);
  if (!saved) {
    // The file already exists from the reservation above, so a failed save must take it away
    // again.
    g_remove(path.c_str());
    failWith("the image could not be written", error);
  }
  return path;
}

}  // namespace fw
