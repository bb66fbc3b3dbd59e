#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <string>

namespace app::suppliers {

// A card with a figure (17 pt, heaviest) over its label (12 pt, grey). Widget names:
// dir-kpi-<key> (the card), dir-kpi-<key>-value.
class DirKpiTile : public Gtk::Box {
 public:
  DirKpiTile(const std::string& key, const std::string& label, const std::string& value);

  Glib::ustring value() const { return value_.get_text(); }

 private:
  Gtk::Label value_;
  Gtk::Label label_;
};

// A rounded pill with a supplier's status: red for "BLOCKED", orange for "PROSPECT", green
// for every other; the label of "supDirSt_" + that status, or the raw status when the
// dictionary has none. Widget name: dir-status-pill.
class DirStatusPill : public Gtk::Label {
 public:
  DirStatusPill(const std::string& language, const std::string& status);

  std::uint32_t color() const { return color_; }

 private:
  std::uint32_t color_;
};

// Dresses `pill` as a capsule in the colour: the text bold in it, on it at 14 % with a
// border at 50 %.
void stylePill(Gtk::Label& pill, std::uint32_t rgb);

}  // namespace app::suppliers
