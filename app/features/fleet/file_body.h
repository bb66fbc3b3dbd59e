#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/file_section.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace fw::ui {
class Tabs;
}

namespace app {

// The body of a driver's or a vehicle's file, below its title bar: the lock, the sections
// as cards that open each on a page of its own, or the sections as tabs whose titles sit
// in `barBottom` (a part of the bar) and each built when first shown. It follows the
// window's width and calls `onWidthChange` on the next turn of the loop whenever the
// window crosses 600 pixels, so that the screen lays itself out again.
// Widget names: <key>-locked, <key>-sections, <key>-tabs with its tabs <key>-tab-<title key>.
class FileBody : public Gtk::Box {
 public:
  static constexpr int kWideFrom = 600;

  // The bar's part must outlive the body.
  FileBody(std::string key, Gtk::Box& barBottom, std::function<void()> onWidthChange);
  ~FileBody() override;

  // Whether the window is 600 pixels wide or more; none before the first allocation.
  std::optional<bool> wide() const { return wide_; }

  // Each replaces what was shown. Widgets given are managed; `header` (or none) goes
  // above the cards or the tabs.
  void showLocked(Gtk::Widget& locked);
  void showCards(fw::Router& router, fw::ProviderContainer& container, std::vector<FileSection> sections,
                 Gtk::Widget* header);
  // `titleKeys` name the tabs, one for each section. The tab shown before, when the new
  // tabs have its key, stays shown.
  void showTabs(std::vector<FileSection> sections, const std::vector<std::string>& titleKeys, Gtk::Widget* header);

  fw::ui::Tabs* tabs() const { return tabs_; }

 protected:
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  void clear();
  void fillTab(int index);

  std::string key_;
  Gtk::Box& barBottom_;
  std::function<void()> onWidthChange_;
  std::optional<bool> wide_;
  fw::ui::Tabs* tabs_ = nullptr;
  Gtk::Widget* tabHeader_ = nullptr;
  std::vector<std::string> tabKeys_;
  std::vector<FileSection> tabSections_;
  std::vector<Gtk::Box*> tabPages_;
  fw::Lifetime lifetime_;
};

}  // namespace app
