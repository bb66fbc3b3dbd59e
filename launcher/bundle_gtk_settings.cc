#include "bundle_gtk_settings.h"

#include <glib.h>

#include <string>

namespace {

constexpr const char* kConfigDirsVariable = "XDG_CONFIG_DIRS";
// The configuration folders the desktop looks in when the variable is unset or empty.
constexpr const char* kDefaultConfigDirs = "/etc/xdg";

}  // namespace

void use_bundle_gtk_settings() {
  g_autofree char* executable = g_file_read_link("/proc/self/exe", nullptr);
  if (!executable) return;  // GTK then uses its own defaults
  g_autofree char* folder = g_path_get_dirname(executable);
  g_autofree char* data = g_build_filename(folder, "data", nullptr);

  const char* given = g_getenv(kConfigDirsVariable);
  const std::string before = given ? given : "";
  const std::string dirs =
      std::string(data) + G_SEARCHPATH_SEPARATOR_S + (before.empty() ? kDefaultConfigDirs : before);
  g_setenv(kConfigDirsVariable, dirs.c_str(), TRUE);
  // GLib reads the list once, here, and keeps it for the life of the process (which its
  // documentation states); GTK asks GLib for it. So the variable can go back at once.
  g_get_system_config_dirs();
  if (given)
    g_setenv(kConfigDirsVariable, before.c_str(), TRUE);
  else
    g_unsetenv(kConfigDirsVariable);
}
