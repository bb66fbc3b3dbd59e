#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>
#include <ui/app_bar.h>

#include <string>

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// Lays out a page of the more tab in the dark operations look: `bar` on top (near-black,
// white text, with the back step where the router offers one) over `scroller`, named
// `listName`, which scrolls `content` up and down; the page wears the slate background.
// The router must outlive the page.
void layOutDarkPage(Gtk::Box& page, fw::ui::AppBar& bar, Gtk::ScrolledWindow& scroller, const std::string& listName,
                    Gtk::Widget& content, fw::ProviderContainer& container, fw::Router& router);

}  // namespace app
