// The MIME type of an upload: the first bytes decide, the name's extension follows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/uploads/upload_mime.h"

namespace {

// Lengthens the head with 'x' and never shortens it. The default of 16 clears the 12 bytes that
// the check of the content needs.
std::string padded(std::string head, std::size_t size = 16) {
  head.resize(std::max(size, head.size()), 'x');
  return head;
}

// Turns a missing type into readable text, so a failed comparison prints both sides plainly.
std::string show(const std::optional<std::string>& mime) { return mime ? *mime : "<none>"; }

TEST(UploadMime, FirstBytesGiveTheType) {
  struct Case {
    std::string bytes;
    std::optional<std::string> expected;
  };
  // The RIFF rows give their length of 16 because a plain literal would end at its first zero
  // byte. The rows of 11 and 12 bytes mark the limit: below 12 even a correct JPEG start gives no
  // type.
  const std::vector<Case> cases = {
      {padded("\xFF\xD8\xFF\xE0"), "image/jpeg"},
      {padded("\x89PNG\r\n\x1A\n"), "image/png"},
      {padded("%PDF-1.7"), "application/pdf"},
      {padded(std::string("RIFF\x10\0\0\0WEBPVP8 ", 16)), "image/webp"},
      {padded(std::string("RIFF\x10\0\0\0WAVEfmt ", 16)), std::nullopt},  // RIFF without WEBP at 8
      {padded("\xFF\xD8\xFF", 11), std::nullopt},          // too short to be looked at
      {padded("%PDF", 12), "application/pdf"},             // exactly long enough
      {padded("hello, world"), std::nullopt},
      {padded("\xFF\xD8"), std::nullopt},
  };
  // PrintToString escapes the unprintable bytes in the failure message.
  for (const auto& c : cases)
    EXPECT_EQ(show(app::mimeOfUploadedBytes(c.bytes)), show(c.expected)) << testing::PrintToString(c.bytes);
}

TEST(UploadMime, ExtensionGivesTheTypeInAnyCase) {
  struct Case {
    const char* name;
    std::optional<std::string> expected;
  };
  // What follows the last dot counts, so archive.pdf.zip is a zip and has no type, and a name that
  // ends in a dot has an empty extension.
  const std::vector<Case> cases = {
      {"scan.pdf", "application/pdf"}, {"a.JPG", "image/jpeg"},     {"a.jpeg", "image/jpeg"},
      {"x.y.Png", "image/png"},        {"IMG_1.HEIC", "image/heic"}, {"s.webp", "image/webp"},
      {"clip.mp4", "video/mp4"},       {"clip.MOV", "video/quicktime"},
      {"pdf", "application/pdf"},  // no dot: the whole name is the extension
      {"notes.txt", std::nullopt},     {"archive.pdf.zip", std::nullopt}, {"trailing.", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(show(app::mimeOfUploadedName(c.name)), show(c.expected)) << c.name;
}

TEST(UploadMime, ContentComesBeforeTheName) {
  EXPECT_EQ(show(app::uploadMimeOf(padded("%PDF-1.4"), "photo.JPG")), "application/pdf");
  // Eleven bytes are too few to judge by content, so the name decides.
  EXPECT_EQ(show(app::uploadMimeOf(std::string(11, 'a'), "badge.png")), "image/png");
  EXPECT_EQ(show(app::uploadMimeOf("plain text that is long enough", "notes.md")), "<none>");
  // The name gives nothing here, and the first four bytes of the PNG signature are enough.
  EXPECT_EQ(show(app::uploadMimeOf(padded("\x89PNG"), "noextension")), "image/png");
}

}  // namespace
