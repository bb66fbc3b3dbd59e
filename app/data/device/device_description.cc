/*
 * Supplies the distribution's name, kept in the object after the first usable read, and the
 * kernel's identity, asked of uname on each call.
 */
#include "data/device/device_description.h"

#include <glib.h>
#include <log/debug_log.h>
#include <sys/utsname.h>

#include "text/trimmed_text.h"

namespace app {

DeviceDescription::DeviceDescription(Reader readPrettyName)
    : read_(readPrettyName ? std::move(readPrettyName) : Reader(&DeviceDescription::readPrettyName)) {}

std::optional<std::string> DeviceDescription::deviceModel() {
  if (model_) return model_;
  std::optional<std::string> read;
  try {
    read = read_();
  } catch (...) {
    fw::logFailure("device: ", "the system's name could not be read", std::current_exception());
  }
  // Blank text is not kept, so the next call reads again; a usable name is stored untrimmed.
  if (read && !fw::trimmedText(*read).empty()) model_ = std::move(read);
  return model_;
}

std::optional<std::string> DeviceDescription::readPrettyName() {
  gchar* name = g_get_os_info(G_OS_INFO_KEY_PRETTY_NAME);
  if (!name) return std::nullopt;
  std::string text(name);
  // GLib hands over a newly allocated string, which the caller must free.
  g_free(name);
  return text;
}

std::string DeviceDescription::osVersion() {
  struct utsname info{};
  if (uname(&info) != 0) return "Linux";
  return std::string(info.sysname) + " " + info.release + " " + info.version;
}

}  // namespace app
