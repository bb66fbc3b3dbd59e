#pragma once

#include <async/task.h>

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace app {

enum class PhotoChoice { gallery, camera, remove };

// Asks in a bottom sheet over `context`'s window what to do with the profile photo:
// choose a picture, take one, or (only when `hasPhoto`) remove it; none when the sheet is
// dismissed. Throws std::logic_error when `context` is in no window host.
// Widget names: profile-photo-menu, profile-photo-gallery, profile-photo-camera,
// profile-photo-remove.
fw::Task<std::optional<PhotoChoice>> askPhotoChoice(Gtk::Widget& context, bool hasPhoto, std::string language);

}  // namespace app
