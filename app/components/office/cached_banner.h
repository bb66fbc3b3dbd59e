#pragma once

#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include <ui/icon.h>

namespace app::office {

// The strip above an office screen that shows a saved copy: amber, "Offline — saved copy
// of {when}" with the copy's day and time on the clock of `zone`. Without a time it is hidden and takes no space.
// Widget names: cached-banner, cached-banner-text.
class CachedBanner : public Gtk::Box {
 public:
  CachedBanner(std::string language, std::string zone, std::optional<Glib::DateTime> cachedAt);

  void setCachedAt(const std::optional<Glib::DateTime>& cachedAt);
  Glib::ustring text() const { return text_.get_text(); }

 private:
  std::string language_;
  std::string zone_;
  fw::ui::Icon icon_;
  Gtk::Label text_;
};

}  // namespace app::office
