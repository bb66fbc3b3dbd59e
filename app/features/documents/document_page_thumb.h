#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>

#include <functional>
#include <optional>
#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// One image of a paper, 84 px square: it loads its bytes once when made, shows them
// scaled to cover the square (a file icon for bytes that are no image, a broken-image
// icon after a failed load, a spinner meanwhile); a tap zooms the bytes, or loads again
// after a failure. With a delete action, a small close button in the corner. Under the
// square, the label on one line.
// Widget names: `key`, `key`-tap, docs-page-delete-<label>.
class DocumentPageThumb : public Gtk::Box {
 public:
  static constexpr int kSize = 84;
  using Loader = std::function<fw::Task<std::string>()>;

  // The container must outlive the thumbnail.
  DocumentPageThumb(fw::ProviderContainer& container, std::string key, std::string label, Loader loader);

  void setDelete(std::function<void()> onDelete);
  const std::optional<std::string>& bytes() const { return bytes_; }
  bool failed() const { return failed_; }
  Gtk::Button& tapArea() { return tap_; }

 private:
  static fw::Task<void> load(DocumentPageThumb* self);
  void showState();
  void onTap();

  fw::ProviderContainer& container_;
  std::string label_;
  Loader loader_;
  std::optional<std::string> bytes_;
  bool failed_ = false;
  bool loading_ = false;
  std::function<void()> onDelete_;
  Gtk::Overlay square_;
  Gtk::Button tap_;
  Gtk::Button delete_;
  Gtk::Label caption_;
  fw::Lifetime lifetime_;
};

}  // namespace app
