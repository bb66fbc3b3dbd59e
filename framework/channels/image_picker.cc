#include "channels/image_picker.h"

#include <engine/plugin_channels.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib/gstdio.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "channels/method_channel.h"

namespace fw {

namespace {

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

[[noreturn]] void failWith(const std::string& what, GError* error) {
  std::string message = what;
  if (error) {
    message += ": ";
    message += error->message;
    g_error_free(error);
  }
  throw std::runtime_error(message);
}

[[noreturn]] void noCamera() { throw std::runtime_error("this build has no camera capture"); }

Task<std::optional<std::string>> pickFrom(engine::Messenger* messenger, std::string folder, ImageSource source,
                                          std::string filterLabel) {
  if (source == ImageSource::camera) noCamera();
  const nlohmann::json arguments = {
      {"filters", nlohmann::json::array({{{"label", filterLabel}, {"mimeTypes", {"image/*"}}}})}};
  const MethodChannel chooser(*messenger, engine::channels::kFileChooser);
  Task<nlohmann::json> asking = chooser.invoke("openFile", arguments);
  const nlohmann::json answer = co_await std::move(asking);
  if (!answer.is_string()) co_return std::nullopt;
  co_return ImagePicker::reencode(answer.get<std::string>(), folder);
}

}  // namespace

ImagePicker::ImagePicker(engine::Messenger& messenger, std::string temporaryFolder)
    : messenger_(&messenger), folder_(std::move(temporaryFolder)) {}

Task<std::optional<std::string>> ImagePicker::pick(ImageSource source, std::string filterLabel) const {
  return pickFrom(messenger_, folder_, source, std::move(filterLabel));
}

std::string ImagePicker::reencode(const std::string& picked, const std::string& folder) {
  GError* error = nullptr;
  Pixbuf read(gdk_pixbuf_new_from_file(picked.c_str(), &error));
  if (!read) failWith("not a readable image", error);
  Pixbuf upright(gdk_pixbuf_apply_embedded_orientation(read.get()));
  GdkPixbuf* image = upright ? upright.get() : read.get();
  const int width = gdk_pixbuf_get_width(image);
  const int height = gdk_pixbuf_get_height(image);
  Pixbuf scaled;
  if (width > kMaxWidth) {
    const int scaledHeight =
        std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * kMaxWidth / width)));
    scaled.reset(gdk_pixbuf_scale_simple(image, kMaxWidth, scaledHeight, GDK_INTERP_BILINEAR));
    if (!scaled) throw std::runtime_error("the image could not be scaled");
    image = scaled.get();
  }
  // JPEG has no transparency: an image with alpha goes on white.
  Pixbuf flat;
  if (gdk_pixbuf_get_has_alpha(image)) {
    flat.reset(gdk_pixbuf_composite_color_simple(image, gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image),
                                                 GDK_INTERP_NEAREST, 255, 8, 0xFFFFFF, 0xFFFFFF));
    if (!flat) throw std::runtime_error("the image could not be flattened");
    image = flat.get();
  }
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) throw std::runtime_error("the temporary folder cannot be made");
  std::string path = folder + "/picked-XXXXXX.jpg";
  const int fd = g_mkstemp_full(path.data(), 0, 0600);
  if (fd < 0) throw std::runtime_error("no temporary file can be made");
  g_close(fd, nullptr);
  const std::string quality = std::to_string(kJpegQuality);
  if (!gdk_pixbuf_save(image, path.c_str(), "jpeg", &error, "quality", quality.c_str(), nullptr)) {
    g_remove(path.c_str());
    failWith("the image could not be written", error);
  }
  return path;
}

}  // namespace fw
