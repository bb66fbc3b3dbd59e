#include "components/office/office_more_info.h"

#include <ui/release_child.h>

#include "base/i18n/tr.h"
#include "components/more_details.h"

namespace app::office {

OfficeMoreInfo::OfficeMoreInfo(std::string language, std::vector<Gtk::Widget*> children)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      language_(std::move(language)),
      children_(std::move(children)),
      width_(*this, [this](int width) { layOut(width); }) {
  set_name("office-more-info");
  layOut(width_.width());
}

void OfficeMoreInfo::layOut(int width) {
  const int compact = isOfficeCompactWidth(width) ? 1 : 0;
  if (compact == compact_) return;
  compact_ = compact;
  // The children move between this box and the folded section; gtkmm keeps a managed
  // child alive while it is between containers.
  for (Gtk::Widget* child : children_)
    if (Gtk::Container* parent = child->get_parent()) parent->remove(*child);
  fw::ui::releaseChildren(*this);
  if (compact) {
    auto& more = *Gtk::make_managed<MoreDetails>(tr("offMoreInfo", language_), children_);
    pack_start(more, Gtk::PACK_SHRINK);
  } else {
    for (Gtk::Widget* child : children_) pack_start(*child, Gtk::PACK_SHRINK);
  }
  show_all_children();
}

}  // namespace app::office
