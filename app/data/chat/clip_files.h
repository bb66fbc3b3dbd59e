#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace app {

// The audio files that threads write into their private temporary directory, all named
// "conv_…". A server's message id becomes part of a file name only when it is made of
// letters, digits, "_" and "-"; any other id is replaced by its hexadecimal SHA-256, so
// that no id reaches a file outside the directory.
namespace clip_files {

inline constexpr const char* kPrefix = "conv_";
inline constexpr std::int64_t kStaleSeconds = 86'400;

// The id as it may stand in a file name.
std::string safeId(const std::string& messageId);
// The extension of a MIME type from the chat's table ("m4a" for "audio/mp4"); "bin"
// for a type outside it.
std::string extensionFor(const std::string& mimeType);
// "<dir>/conv_<safe id>.<extension>".
std::string clipPath(const std::string& dir, const std::string& messageId, const std::string& mimeType);
// "<dir>/conv_<milliseconds>.m4a", a new take.
std::string takePath(const std::string& dir, std::int64_t nowMs);
// Deletes the "conv_" files of `dir` last modified more than a day before now; a
// directory that is missing or cannot be listed, or a file that cannot be read or
// deleted, is passed over.
void pruneStale(const std::string& dir);
// Deletes the "conv_" files of `dir` whose name, up to its first ".", is the safe form of
// one of `messageIds`.
void sweep(const std::string& dir, const std::set<std::string>& messageIds);
// Deletes the file; every failure is ignored.
void deleteFile(const std::string& path);

}  // namespace clip_files

}  // namespace app
