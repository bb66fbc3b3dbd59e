#pragma once

#include <glib.h>

#include <string>
#include <vector>

namespace testsupport {

// Counts GTK's and GLib's own criticals and warnings for as long as it lives: a misuse of
// the toolkit (a destroyed object notified, a bad cast) shows up there and nowhere else.
class ToolkitComplaints {
 public:
  ToolkitComplaints() {
    for (const char* domain : kDomains)
      ids_.push_back(g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                                       count, this));
  }
  ~ToolkitComplaints() {
    for (size_t i = 0; i < ids_.size(); ++i) g_log_remove_handler(kDomains[i], ids_[i]);
  }
  ToolkitComplaints(const ToolkitComplaints&) = delete;
  ToolkitComplaints& operator=(const ToolkitComplaints&) = delete;

  const std::vector<std::string>& messages() const { return messages_; }

 private:
  static void count(const char* domain, GLogLevelFlags, const char* message, gpointer data) {
    static_cast<ToolkitComplaints*>(data)->messages_.push_back(std::string(domain) + ": " + message);
  }
  static constexpr const char* kDomains[] = {"Gtk", "Gdk", "GLib", "GLib-GObject"};
  std::vector<guint> ids_;
  std::vector<std::string> messages_;
};

}  // namespace testsupport
