/*
 * Finds an upload's MIME type by comparing its leading bytes with the signatures of JPEG, PNG, PDF
 * and WebP, then by looking up the name's extension in a small table. HEIC, MP4 and QuickTime are
 * recognised by name alone. When neither step matches there is no type.
 */
#include "data/uploads/upload_mime.h"

#include <glib.h>

#include <array>
#include <memory>

namespace app {

namespace {

// The length is tested first because substr throws when `at` lies past the end.
bool startsWith(std::string_view bytes, std::string_view prefix, std::size_t at = 0) {
  return bytes.size() >= at + prefix.size() && bytes.substr(at, prefix.size()) == prefix;
}

struct NamedType {
  std::string_view extension;
  std::string_view mime;
};

// Extensions stand here in lower case and without the dot, since they are compared with
// asciiLower's result.
constexpr std::array kByExtension = {
    NamedType{"pdf", "application/pdf"}, NamedType{"jpg", "image/jpeg"},  NamedType{"jpeg", "image/jpeg"},
    NamedType{"png", "image/png"},       NamedType{"heic", "image/heic"}, NamedType{"webp", "image/webp"},
    NamedType{"mp4", "video/mp4"},       NamedType{"mov", "video/quicktime"},
};

// Lower case for ASCII letters only: every extension of the table is ASCII, and a name in
// another script must not match one by a locale's case rules.
std::string asciiLower(std::string_view text) {
  // The length is passed because a string_view need not end in a zero; the new string belongs to
  // us and is released with g_free.
  std::unique_ptr<gchar, decltype(&g_free)> lower(g_ascii_strdown(text.data(), static_cast<gssize>(text.size())),
                                                   g_free);
  return lower.get();
}

}  // namespace

std::optional<std::string> mimeOfUploadedBytes(std::string_view bytes) {
  if (bytes.size() < 12) return std::nullopt;
  if (startsWith(bytes, "\xFF\xD8\xFF")) return "image/jpeg";
  if (startsWith(bytes, "\x89PNG")) return "image/png";
  if (startsWith(bytes, "%PDF")) return "application/pdf";
  // Other formats, such as WAV, also start with "RIFF"; the four bytes at offset 8 tell them
  // apart, which takes 12 bytes in all.
  if (startsWith(bytes, "RIFF") && startsWith(bytes, "WEBP", 8)) return "image/webp";
  return std::nullopt;
}

std::optional<std::string> mimeOfUploadedName(std::string_view name) {
  const auto dot = name.rfind('.');
  // "scan.v2.PDF" gives "pdf". A name without a dot is looked up whole, so plain "pdf" matches
  // too.
  const std::string extension = asciiLower(dot == std::string_view::npos ? name : name.substr(dot + 1));
  for (const auto& entry : kByExtension)
    if (entry.extension == extension) return std::string(entry.mime);
  return std::nullopt;
}

std::optional<std::string> uploadMimeOf(std::string_view bytes, std::string_view name) {
  if (auto byContent = mimeOfUploadedBytes(bytes)) return byContent;
  return mimeOfUploadedName(name);
}

}  // namespace app
