#pragma once

#include <glibmm/main.h>
#include <gtkmm/widget.h>
#include <sigc++/trackable.h>
#include <state/scoped_connection.h>

#include <functional>

// The width classes of the office screens, on the logical width of the window a widget is
// in: compact below 600, wide from 900; in between neither (the create action sits in the
// app bar but records open as pushed pages). Facts put their label beside the value from
// 480.
namespace app::office {

inline constexpr int kOfficeCompactBelow = 600;
inline constexpr int kOfficeWideFrom = 900;
inline constexpr int kFactBesideFrom = 480;

constexpr bool isOfficeCompactWidth(int width) { return width < kOfficeCompactBelow; }
constexpr bool isOfficeWideWidth(int width) { return width >= kOfficeWideFrom; }

// The width of the window that `context` is in; its own width while it has no window.
int officeWindowWidth(const Gtk::Widget& context);
bool isOfficeCompact(const Gtk::Widget& context);
bool isOfficeWide(const Gtk::Widget& context);

// Follows the width of the window its owner is in: `changed` runs with the new width on
// an idle turn after the window took another width (never inside the window's own
// allocation, so that the owner may change its children), and once after the owner
// lands in a window. A member of its owner; it stops with it.
class OfficeWidthWatch : public sigc::trackable {
 public:
  OfficeWidthWatch(Gtk::Widget& owner, std::function<void(int width)> changed);
  OfficeWidthWatch(const OfficeWidthWatch&) = delete;
  OfficeWidthWatch& operator=(const OfficeWidthWatch&) = delete;

  int width() const { return officeWindowWidth(*owner_); }

 private:
  void onHierarchyChanged(Gtk::Widget* previousTop);
  void follow();
  void onWindowAllocation(Gtk::Allocation& allocation);
  void onWindowAllocated(int width);
  bool tell();

  Gtk::Widget* owner_;
  std::function<void(int)> changed_;
  int told_ = -1;
  bool pending_ = false;
  fw::ScopedConnection hierarchy_;
  fw::ScopedConnection window_;
  fw::ScopedConnection idle_;
};

}  // namespace app::office
