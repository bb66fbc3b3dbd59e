#pragma once

#include <string>

// The files that downloaded audio clips are written to before a player opens them, in a
// folder of this user (0700).
namespace app::clip_file {

// A server's id as one segment of a file name: the id itself when it is made of letters,
// digits, "_" and "-", else its hexadecimal SHA-256, so that no id reaches outside the
// folder.
std::string safeSegment(const std::string& id);

// Writes `bytes` as a new file of ours at `path` (0600), replacing any earlier file; a
// link or anything else in its place is removed first, never followed. Flushed to disk.
// Throws std::system_error.
void writeOwned(const std::string& path, const std::string& bytes);

}  // namespace app::clip_file
