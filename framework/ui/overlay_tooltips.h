#pragma once

#include <gtkmm/overlay.h>

namespace fw::ui {

// GTK looks for the tooltip under the pointer from the first child of a container that
// holds the point; in an overlay that is the main child, which lies under every layer, so
// the tooltips of buttons floating over it (a map's side buttons) never show. After this
// call the overlay answers for its layers: where its main child gives no tooltip, the
// topmost layer widget under the pointer that has a tooltip text shows it, placed by
// that widget's own rectangle.
void showLayerTooltips(Gtk::Overlay& overlay);

// For a main child with tooltips of its own (a map's pins): whether the point (x, y) of
// `main` lies under a layer widget of its overlay that has a tooltip text. The main child
// then answers nothing, so that the layer's tooltip shows rather than what lies beneath.
bool coveredByLayerTooltip(Gtk::Widget& main, int x, int y);

}  // namespace fw::ui
