#pragma once

#include <string>

// Writing a document to a file for the user, and the file that sharing hands to the
// desktop's handler.
namespace pdf_file_writer {

inline constexpr const char* kWriteFailedCode = "write-failed";

// Writes `bytes` to `path` at once (a temporary file renamed into place); throws
// engine::ChannelError with kWriteFailedCode when that fails.
void write(const std::string& path, const std::string& bytes);

// Where a shared document goes: "<user cache>/tolbrenn/shared/<fileName>", its folder
// made when missing.
std::string sharedPath(const std::string& fileName);

}  // namespace pdf_file_writer
