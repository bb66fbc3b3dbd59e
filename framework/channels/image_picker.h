#pragma once

#include <async/task.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Messenger;
}

namespace fw {

enum class ImageSource { camera, gallery };

// One image picked by the user, as a JPEG file of our own: the gallery is the file
// chooser channel's open dialog, showing images only. The picked file is decoded, turned
// upright, scaled down to fit within the options' box (by default kMaxWidth pixels wide,
// any height; never enlarged, the proportions kept) and written at JPEG quality
// kJpegQuality (or as a PNG, when the options keep PNGs) into the temporary folder,
// which is made when missing.
// This build has no camera capture: the camera source fails, unless the options let it
// open the same chooser.
class ImagePicker {
 public:
  static constexpr int kMaxWidth = 1600;
  static constexpr int kJpegQuality = 85;

  struct Options {
    int maxWidth = kMaxWidth;
    int jpegQuality = kJpegQuality;
    // The camera source opens the chooser like the gallery in place of failing.
    bool cameraOpensChooser = false;
    int maxHeight = std::numeric_limits<int>::max();
    // A picked file that GdkPixbuf cannot decode is handed over as it is, in place of
    // failing.
    bool undecodablePassesUnchanged = false;
    // A picked file whose name ends in ".png" (any case) is written as a PNG, its
    // transparency kept, in place of a JPEG.
    bool keepPng = false;
  };

  // The messenger must outlive the picker and its picks; a pick does not need the picker.
  ImagePicker(engine::Messenger& messenger, std::string temporaryFolder);
  ImagePicker(engine::Messenger& messenger, std::string temporaryFolder, Options options);

  // The new file's path; none when the user cancels. Fails with the channel's error
  // (ChannelError) when the chooser cannot be reached, with std::runtime_error for the
  // camera or for a file that is not a readable image.
  Task<std::optional<std::string>> pick(ImageSource source, std::string filterLabel) const;

  // Several images through the chooser (the gallery), each re-encoded as pick() does, in
  // the order chosen; empty when the user cancels. Fails as pick() does.
  Task<std::vector<std::string>> pickMany(std::string filterLabel) const;

  // One video through the chooser, showing videos only: the picked file's own path, as it
  // is (nothing is read or copied); none when the user cancels. The camera source follows
  // the options as for images.
  Task<std::optional<std::string>> pickVideo(ImageSource source, std::string filterLabel) const;

  // The re-encoding of a picked file into `folder`, giving the new file's path. Throws
  // std::runtime_error when the file is not a readable image or cannot be written.
  static std::string reencode(const std::string& picked, const std::string& folder);
  static std::string reencode(const std::string& picked, const std::string& folder, const Options& options);

 private:
  engine::Messenger* messenger_;
  std::string folder_;
  Options options_;
};

}  // namespace fw
