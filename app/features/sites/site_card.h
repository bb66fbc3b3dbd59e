#pragma once

#include <gtkmm/button.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw {
class ProviderContainer;
}

namespace app {

// The card of one site in either tab of the sites screen: a place icon in `iconColor`,
// the title ("—" when empty) followed by the pending badge of the row in `table`, then
// "Geofenced" and "Archived" when set; each detail line below in grey. Pressing the card
// runs `onTap`. Widget names: site-card-<id>, site-card-title, site-badge-<key>.
class SiteCard : public Gtk::Button {
 public:
  struct Content {
    std::uint32_t iconColor = 0;
    std::string title;
    std::vector<std::string> lines;
    bool archived = false;
    bool geofenced = false;
    bool unpinned = false;  // a pour site that the map cannot show: no position
    std::string siteId;
    std::string table;  // "companySites" or "constructionSites"
  };

  // The container must outlive the card.
  SiteCard(fw::ProviderContainer& container, const Content& content, const std::string& language,
           std::function<void()> onTap);
};

}  // namespace app
