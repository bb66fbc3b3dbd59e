#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The translated label of a company site type; any type outside the five reads "Other".
std::string siteTypeLabel(const std::string& type, const std::string& language);

// 0xRRGGBB of a company site type: the site kind colours of the maps, where "pour" and
// any type without a kind colour take the colour of "other".
std::uint32_t siteTypeColor(const std::string& type);

// "36.70000, 3.05000": both coordinates with five decimals whatever the locale; none when
// either is missing.
std::optional<std::string> siteCoordsLine(std::optional<double> latitude, std::optional<double> longitude);

// A pill: white 11-point text on `color` (0xRRGGBB; an alpha byte is ignored) at 22 %,
// bordered with the full colour.
void stylePill(Gtk::Label& label, std::uint32_t color);

// The pill of a site card: the translated label in white on the colour at 22 %, bordered
// with the full colour; the translated note as its tooltip when one is given.
class SiteBadge : public Gtk::Label {
 public:
  SiteBadge(const std::string& labelKey, std::uint32_t color, const std::string& language,
            const std::optional<std::string>& noteKey = std::nullopt);
};

// One line of a detail sheet: the grey label in a column 130 points wide, the value
// beside it, white and wrapping, both from the top. Without a value (none or empty) the
// line takes no space at all. Widget names: site-field-<labelKey>, site-field-value.
class SiteDetailField : public Gtk::Box {
 public:
  SiteDetailField(const std::string& labelKey, const std::optional<std::string>& value, const std::string& language);

  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
};


// Opens `content` (a managed widget) in an operations sheet over the window of
// `context` and returns at once; what the sheet closes with is not passed back. A
// window without a host leaves one log line and opens nothing.
void showSiteSheet(Gtk::Widget& context, Gtk::Widget& content);

}  // namespace app
