/*
 * Keeps one call id as a line of text in a file, with blank text counting as no call.
 */
#include "data/calls/held_call_file.h"

#include <glib.h>
#include <log/debug_log.h>
#include <text/trimmed_text.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/local/local_store_root.h"

namespace app {

std::optional<std::string> HeldCallFile::read() const {
  if (path_.empty()) return std::nullopt;
  std::ifstream in(path_);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  std::string id = fw::trimmedText(text.str());
  if (id.empty()) return std::nullopt;
  return id;
}

// Truncating the file replaces an earlier id, so at most one call is held.
void HeldCallFile::keep(const std::string& callId) const {
  if (path_.empty() || callId.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), error);
  std::ofstream out(path_, std::ios::trunc);
  out << callId << "\n";
  // Closing flushes the buffered text, so a failed write shows in the stream state tested next; so
  // does a failed open.
  out.close();
  if (error || !out) fw::debugLog("calls: ", "the held call could not be kept in " + path_);
}

void HeldCallFile::release(const std::string& callId) const {
  // A late release for call A leaves the file alone once call B has been kept, and a missing file
  // matches no id.
  if (path_.empty() || read() != callId) return;
  std::error_code error;
  std::filesystem::remove(path_, error);
  if (error) fw::debugLog("calls: ", "the held call file stays: " + error.message());
}

const fw::Provider<std::shared_ptr<const HeldCallFile>> heldCallFileProvider(
    [](fw::Ref&) -> std::shared_ptr<const HeldCallFile> {
      try {
        return std::make_shared<HeldCallFile>((std::filesystem::path(applicationSupportDirectory()) / "held_call").string());
      } catch (const std::exception& e) {
        g_warning("calls: no file for the held call: %s", e.what());
        // The empty path turns reading, keeping and releasing into no-ops.
        return std::make_shared<HeldCallFile>(std::string());
      }
    });

}  // namespace app
