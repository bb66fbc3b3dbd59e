/*
 * Names the "conv_" files of a directory and deletes them by age, by message id or by path. The
 * two bulk deletions hand a visitor to one shared directory walk, which picks the files by prefix.
 * The file system calls that can fail get an error code, so a failure skips a file or ends the
 * walk instead of throwing.
 */
#include "data/chat/clip_files.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "data/clips/clip_file.h"

namespace app::clip_files {

namespace {

namespace fs = std::filesystem;

// Each "conv_" file of the directory, not recursively; nothing when it cannot be listed.
template <class Visit>
void eachClip(const std::string& dir, Visit visit) {
  std::error_code error;
  fs::directory_iterator it(dir, error);
  if (error) return;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) return;
    // A separate code keeps one entry's failed status from ending the whole walk.
    std::error_code statError;
    if (!it->is_regular_file(statError) || statError) continue;
    const std::string name = it->path().filename().string();
    // rfind with position 0 matches at the start only: "conv_1.m4a" is visited, "my_conv_1.m4a" is
    // not.
    if (name.rfind(kPrefix, 0) == 0) visit(it->path(), name);
  }
}

}  // namespace

std::string safeId(const std::string& messageId) { return clip_file::safeSegment(messageId); }

std::string extensionFor(const std::string& mimeType) {
  static const std::pair<const char*, const char*> kTable[] = {
      {"image/jpeg", "jpg"},      {"image/png", "png"}, {"image/webp", "webp"},
      {"application/pdf", "pdf"}, {"audio/mp4", "m4a"}, {"audio/mpeg", "mp3"},
      {"audio/ogg", "ogg"},       {"audio/wav", "wav"}, {"audio/webm", "webm"}};
  // The comparison is exact, so "audio/ogg" gives "ogg" but "audio/ogg; codecs=opus" gives "bin".
  for (const auto& [type, extension] : kTable)
    if (mimeType == type) return extension;
  return "bin";
}

std::string clipPath(const std::string& dir, const std::string& messageId, const std::string& mimeType) {
  return dir + "/" + kPrefix + safeId(messageId) + "." + extensionFor(mimeType);
}

std::string takePath(const std::string& dir, std::int64_t nowMs) {
  return dir + "/" + kPrefix + std::to_string(nowMs) + ".m4a";
}

void pruneStale(const std::string& dir) {
  // The file clock is used because last_write_time answers in it; a file exactly kStaleSeconds old
  // stays.
  const auto cutOff = fs::file_time_type::clock::now() - std::chrono::seconds(kStaleSeconds);
  eachClip(dir, [&](const fs::path& path, const std::string&) {
    std::error_code error;
    const auto modified = fs::last_write_time(path, error);
    if (error) return;  // a file whose status cannot be read stays
    if (modified < cutOff) fs::remove(path, error);
  });
}

void sweep(const std::string& dir, const std::set<std::string>& messageIds) {
  std::set<std::string> names;
  for (const std::string& id : messageIds) names.insert(safeId(id));
  eachClip(dir, [&](const fs::path& path, const std::string& name) {
    // "conv_m1.m4a" becomes "m1.m4a" and then "m1", so the extension does not matter; a name
    // without "." is compared whole.
    const std::string rest = name.substr(std::char_traits<char>::length(kPrefix));
    if (names.count(rest.substr(0, rest.find('.')))) {
      std::error_code error;
      fs::remove(path, error);
    }
  });
}

void deleteFile(const std::string& path) {
  std::error_code error;
  fs::remove(path, error);
}

}  // namespace app::clip_files
