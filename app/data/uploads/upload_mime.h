#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The MIME type of an upload from its first bytes; only files of at least 12 bytes are
// looked at.
std::optional<std::string> mimeOfUploadedBytes(std::string_view bytes);

// The MIME type from the file name's extension (any letter case).
std::optional<std::string> mimeOfUploadedName(std::string_view name);

// The content decides; the name only when the content says nothing.
std::optional<std::string> uploadMimeOf(std::string_view bytes, std::string_view name);

}  // namespace app
