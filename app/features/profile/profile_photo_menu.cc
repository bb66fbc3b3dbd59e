/*
 * Asks for a photo action in a sheet with one button per choice. Each button closes the sheet
 * around it with its own PhotoChoice as the result. askPhotoChoice() waits for the sheet to close
 * and unwraps that result.
 */
#include "features/profile/profile_photo_menu.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include <any>

#include "base/i18n/tr.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"

namespace app {

namespace {

Gtk::Button& choiceRow(Gtk::Box& menu, const char* name, char32_t glyph, const std::string& text, PhotoChoice choice) {
  auto& button = *Gtk::make_managed<Gtk::Button>();
  button.set_name(name);
  button.set_relief(Gtk::RELIEF_NONE);
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 16);
  row.pack_start(*Gtk::make_managed<fw::ui::Icon>(glyph), Gtk::PACK_SHRINK);
  auto& label = *Gtk::make_managed<Gtk::Label>(text);
  label.set_xalign(0);
  row.pack_start(label, Gtk::PACK_EXPAND_WIDGET);
  button.add(row);
  // The sheet is looked up at the click, because the row is built before showOpsSheet() puts the
  // menu into one.
  button.signal_clicked().connect([&button, choice] {
    if (auto* sheet = enclosingModal(button)) sheet->close(choice);
  });
  menu.pack_start(button, Gtk::PACK_SHRINK);
  return button;
}

}  // namespace

fw::Task<std::optional<PhotoChoice>> askPhotoChoice(Gtk::Widget& context, bool hasPhoto, std::string language) {
  auto& menu = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  menu.set_name("profile-photo-menu");
  menu.set_margin_top(12);
  menu.set_margin_bottom(12);
  menu.set_margin_start(12);
  menu.set_margin_end(12);
  choiceRow(menu, "profile-photo-gallery", fw::ui::lucide::image, tr("profilePhotoGallery", language),
            PhotoChoice::gallery);
  choiceRow(menu, "profile-photo-camera", fw::ui::lucide::camera, tr("profilePhotoCamera", language),
            PhotoChoice::camera);
  if (hasPhoto)
    choiceRow(menu, "profile-photo-remove", fw::ui::lucide::trash2, tr("profilePhotoRemove", language),
              PhotoChoice::remove);
  fw::Task<std::any> closing = showOpsSheet(context, menu);
  const std::any closed = co_await std::move(closing);
  // The pointer form of any_cast gives null and does not throw when the sheet closed without a
  // PhotoChoice, so a dismissal becomes none. This relies on the rows closing with exactly that
  // type: a click on the gallery row yields PhotoChoice::gallery.
  if (const auto* choice = std::any_cast<PhotoChoice>(&closed)) co_return *choice;
  co_return std::nullopt;
}

}  // namespace app
