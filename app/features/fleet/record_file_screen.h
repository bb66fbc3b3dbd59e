#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>
#include <vector>

#include "components/file_section.h"
#include "features/fleet/file_body.h"

namespace fw {
class Router;
}

namespace app {

// The frame of a record's file, which a driver's and a vehicle's file share: the title bar
// with its back step over the body (the lock, or the sections as cards on a window under
// 600 pixels, as tabs from 600 on). A screen derives from it, says in watchFile what the
// file shows (watching its providers through `ref`) and builds the sections that it
// names; the body is laid out again only when the lock, the width, the sections, the
// language or the organisation change. Widget names: <key>-screen, <key>-bar (-title,
// -back), and those of FileBody under `key`.
class RecordFileScreen : public Gtk::Box {
 public:
  static constexpr int kWideFrom = FileBody::kWideFrom;

  bool showsTabs() const { return body_.tabs() != nullptr; }
  fw::ui::Tabs* tabs() const { return body_.tabs(); }

 protected:
  // What one build of the file shows.
  struct FileView {
    bool readable = false;
    std::string title;                   // the bar's title; the file's own title when empty
    std::vector<std::string> titleKeys;  // the sections shown, in their order
    std::optional<std::string> orgId;    // what the sections were built for
  };

  // The container and the router must outlive the screen.
  RecordFileScreen(fw::ProviderContainer& container, fw::Router& router, const std::string& key, const char* titleKey);

  // The first build; a screen calls it last in its constructor, once it is whole.
  void start() { ref_.rebuild(); }

  virtual FileView watchFile(fw::Ref& ref, const std::string& language) = 0;
  // The sections named by `titleKeys`, titles in `language`.
  virtual std::vector<FileSection> sectionsOf(const std::vector<std::string>& titleKeys,
                                              const std::string& language) = 0;
  // What goes above the sections: a managed widget, or none.
  virtual Gtk::Widget* header() { return nullptr; }

  // The bar's part under its title, for what a file shows there.
  Gtk::Box& barBottom() { return barBottom_; }

  fw::ProviderContainer& container_;
  fw::Router& router_;

 private:
  struct Layout {
    bool readable = false;
    bool wide = true;
    std::vector<std::string> titleKeys;
    std::string language;
    std::optional<std::string> orgId;
    bool operator==(const Layout&) const = default;
  };

  void build();
  void layOut(const Layout& layout);

  const char* titleKey_;
  Gtk::Box barBottom_{Gtk::ORIENTATION_VERTICAL, 0};  // before the bar, which holds it
  fw::ui::AppBar& bar_;
  FileBody body_;
  std::optional<Layout> shown_;
  fw::WidgetRef ref_;
};

}  // namespace app
