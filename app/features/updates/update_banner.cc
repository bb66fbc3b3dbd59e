/*
 * Fills a card with an UpdateBody in its non-mandatory form, built from the state given at
 * construction; a later state needs a new banner.
 */
#include "features/updates/update_banner.h"

#include "features/updates/update_body.h"

namespace app {

UpdateBanner::UpdateBanner(const UpdateState& state, const std::string& language,
                           std::function<void(UpdateAction)> onAction) {
  set_name("update-banner");
  set_border_width(12);
  pack_start(*Gtk::make_managed<UpdateBody>(updateBodyView(state, false, language), false, language, std::move(onAction)));
  show_all();
}

}  // namespace app
