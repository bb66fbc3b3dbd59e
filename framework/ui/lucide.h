/*
 * Keeps the icon set in one table macro, which takes the name of another macro and applies it to
 * each row, so a row added once reaches both uses. Here the table becomes one compile-time
 * constant per icon; lucide.cc expands it again into the list that all() returns. A constant can
 * go straight to Icon or IconButton, and Icon::setGlyph turns it into label text through text().
 * The name strings exist only in the list, so finding an icon by name means searching its entries.
 * The table macro stays defined after this header because lucide.cc still needs it.
 */
#pragma once

#include <glibmm/ustring.h>

#include <string_view>
#include <vector>

// Glyphs of the bundled Lucide icon font (family "lucide"), by the icon's current name.
// Each line also gives the font's own name for that glyph (older for icons that Lucide
// has renamed) and its code point in the pinned font release; a test reads the font to
// check that every code point is the glyph of that name.
#define FW_UI_LUCIDE_ICONS(X)                                              \
  X(activity, "activity", "activity", 0xE038)                              \
  X(archive, "archive", "archive", 0xE041)                                 \
  X(archiveRestore, "archive-restore", "archive-restore", 0xE2CD)          \
  X(arrowLeft, "arrow-left", "arrow-left", 0xE048)                         \
  X(arrowLeftRight, "arrow-left-right", "arrow-left-right", 0xE24A)        \
  X(arrowRight, "arrow-right", "arrow-right", 0xE049)                      \
  X(award, "award", "award", 0xE04F)                                       \
  X(badge, "badge", "badge", 0xE474)                                       \
  X(badgeCheck, "badge-check", "badge-check", 0xE241)                      \
  X(ban, "ban", "ban", 0xE051)                                             \
  X(banknote, "banknote", "banknote", 0xE052)                              \
  X(bell, "bell", "bell", 0xE059)                                          \
  X(bellOff, "bell-off", "bell-off", 0xE05A)                               \
  X(bellRing, "bell-ring", "bell-ring", 0xE224)                            \
  X(building2, "building-2", "building-2", 0xE290)                         \
  X(calendar, "calendar", "calendar", 0xE063)                              \
  X(calendarCheck, "calendar-check", "calendar-check", 0xE2B7)             \
  X(camera, "camera", "camera", 0xE064)                                    \
  X(cameraOff, "camera-off", "camera-off", 0xE065)                         \
  X(chartNoAxesColumn, "chart-no-axes-column", "bar-chart-2", 0xE068)      \
  X(check, "check", "check", 0xE06C)                                       \
  X(chevronDown, "chevron-down", "chevron-down", 0xE06D)                   \
  X(chevronLeft, "chevron-left", "chevron-left", 0xE06E)                   \
  X(chevronRight, "chevron-right", "chevron-right", 0xE06F)                \
  X(chevronUp, "chevron-up", "chevron-up", 0xE070)                         \
  X(circle, "circle", "circle", 0xE076)                                    \
  X(circleAlert, "circle-alert", "alert-circle", 0xE077)                   \
  X(circleCheck, "circle-check", "check-circle-2", 0xE226)                 \
  X(circleHelp, "circle-help", "circle-help", 0xE082)                      \
  X(circleX, "circle-x", "circle-x", 0xE084)                               \
  X(clipboardList, "clipboard-list", "clipboard-list", 0xE086)             \
  X(clock, "clock", "clock-4", 0xE087)                                     \
  X(cloudOff, "cloud-off", "cloud-off", 0xE08D)                            \
  X(cloudUpload, "cloud-upload", "cloud-upload", 0xE091)                   \
  X(contact, "contact", "contact", 0xE09C)                                 \
  X(copy, "copy", "copy", 0xE09E)                                          \
  X(crosshair, "crosshair", "crosshair", 0xE0AC)                           \
  X(download, "download", "download", 0xE0B2)                              \
  X(ellipsisVertical, "ellipsis-vertical", "ellipsis-vertical", 0xE0B7)    \
  X(externalLink, "external-link", "external-link", 0xE0B9)                \
  X(eye, "eye", "eye", 0xE0BA)                                             \
  X(eyeOff, "eye-off", "eye-off", 0xE0BB)                                  \
  X(factory, "factory", "factory", 0xE29F)                                 \
  X(fileText, "file-text", "file-text", 0xE0CC)                            \
  X(filter, "filter", "filter", 0xE0DC)                                    \
  X(flag, "flag", "flag", 0xE0D1)                                          \
  X(flaskConical, "flask-conical", "flask-conical", 0xE0D5)                \
  X(folder, "folder", "folder", 0xE0D7)                                    \
  X(fuel, "fuel", "fuel", 0xE2AF)                                          \
  X(gauge, "gauge", "gauge", 0xE1BF)                                       \
  X(globe, "globe", "globe", 0xE0E8)                                       \
  X(hand, "hand", "hand", 0xE1D7)                                          \
  X(history, "history", "history", 0xE1F5)                                 \
  X(house, "house", "home", 0xE0F5)                                        \
  X(image, "image", "image", 0xE0F6)                                       \
  X(images, "images", "images", 0xE5C4)                                    \
  X(importIcon, "import", "import", 0xE22F)                                \
  X(inbox, "inbox", "inbox", 0xE0F7)                                       \
  X(info, "info", "info", 0xE0F9)                                          \
  X(languages, "languages", "languages", 0xE0FE)                           \
  X(layers, "layers", "layers-3", 0xE529)                                  \
  X(layoutDashboard, "layout-dashboard", "layout-dashboard", 0xE1C1)       \
  X(layoutGrid, "layout-grid", "layout-grid", 0xE0FF)                      \
  X(link, "link", "link", 0xE102)                                          \
  X(list, "list", "list", 0xE106)                                          \
  X(listChecks, "list-checks", "list-checks", 0xE1D0)                      \
  X(locateFixed, "locate-fixed", "locate-fixed", 0xE1DB)                   \
  X(locateOff, "locate-off", "locate-off", 0xE282)                         \
  X(lock, "lock", "lock", 0xE10B)                                          \
  X(logOut, "log-out", "log-out", 0xE10E)                                  \
  X(mail, "mail", "mail", 0xE10F)                                          \
  X(mailCheck, "mail-check", "mail-check", 0xE361)                         \
  X(map, "map", "map", 0xE110)                                             \
  X(mapPin, "map-pin", "map-pin", 0xE111)                                  \
  X(menu, "menu", "menu", 0xE115)                                          \
  X(messageCircle, "message-circle", "message-circle", 0xE116)             \
  X(messagesSquare, "messages-square", "messages-square", 0xE40D)          \
  X(mic, "mic", "mic", 0xE118)                                             \
  X(micOff, "mic-off", "mic-off", 0xE119)                                  \
  X(minus, "minus", "minus", 0xE11C)                                       \
  X(moon, "moon", "moon", 0xE11E)                                          \
  X(navigation, "navigation", "navigation", 0xE123)                        \
  X(notepadText, "notepad-text", "notepad-text", 0xE599)                   \
  X(package, "package", "package", 0xE129)                                 \
  X(paperclip, "paperclip", "paperclip", 0xE12D)                           \
  X(pencil, "pencil", "pencil", 0xE1F9)                                    \
  X(pentagon, "pentagon", "pentagon", 0xE52B)                              \
  X(phone, "phone", "phone", 0xE133)                                       \
  X(phoneIncoming, "phone-incoming", "phone-incoming", 0xE136)             \
  X(phoneMissed, "phone-missed", "phone-missed", 0xE137)                   \
  X(phoneOff, "phone-off", "phone-off", 0xE138)                            \
  X(phoneOutgoing, "phone-outgoing", "phone-outgoing", 0xE139)             \
  X(play, "play", "play", 0xE13C)                                          \
  X(plus, "plus", "plus", 0xE13D)                                          \
  X(printer, "printer", "printer", 0xE141)                                 \
  X(qrCode, "qr-code", "qr-code", 0xE1DF)                                  \
  X(radio, "radio", "radio", 0xE142)                                       \
  X(receipt, "receipt", "receipt", 0xE3D3)                                 \
  X(refreshCw, "refresh-cw", "refresh-cw", 0xE145)                         \
  X(route, "route", "route", 0xE53E)                                       \
  X(save, "save", "save", 0xE14D)                                          \
  X(scale, "scale", "scale", 0xE212)                                       \
  X(scanLine, "scan-line", "scan-line", 0xE258)                            \
  X(search, "search", "search", 0xE151)                                    \
  X(send, "send", "send", 0xE152)                                          \
  X(settings, "settings", "settings", 0xE154)                              \
  X(share2, "share-2", "share-2", 0xE156)                                  \
  X(slidersHorizontal, "sliders-horizontal", "sliders-horizontal", 0xE29A) \
  X(square, "square", "square", 0xE167)                                    \
  X(star, "star", "star", 0xE176)                                          \
  X(stickyNote, "sticky-note", "sticky-note", 0xE303)                      \
  X(sun, "sun", "sun", 0xE178)                                             \
  X(switchCamera, "switch-camera", "switch-camera", 0xE17C)                \
  X(timer, "timer", "timer", 0xE1E0)                                       \
  X(trash2, "trash-2", "trash-2", 0xE18E)                                  \
  X(triangleAlert, "triangle-alert", "alert-triangle", 0xE193)             \
  X(truck, "truck", "truck", 0xE194)                                       \
  X(upload, "upload", "upload", 0xE19E)                                    \
  X(user, "user", "user", 0xE19F)                                          \
  X(userPlus, "user-plus", "user-plus", 0xE1A2)                            \
  X(users, "users", "users", 0xE1A4)                                       \
  X(volume2, "volume-2", "volume-2", 0xE1AB)                               \
  X(warehouse, "warehouse", "warehouse", 0xE3E6)                          \
  X(wifiOff, "wifi-off", "wifi-off", 0xE1AF)                               \
  X(wrench, "wrench", "wrench", 0xE1B1)                                    \
  X(x, "x", "x", 0xE1B2)                                                  \
  X(zap, "zap", "zap", 0xE1B4)                                             \
  X(zapOff, "zap-off", "zap-off", 0xE1B5)

namespace fw::ui::lucide {

// Turns one table row into one constant and drops the two strings: X(house, "house", "home",
// 0xE0F5) becomes inline constexpr char32_t house = 0xE0F5. The semicolon belongs here because the
// rows have no separator between them; the macro in lucide.cc ends in a comma for the same reason.
// The first column must be a valid C++ identifier, which is why "archive-restore" is spelled
// archiveRestore there. With inline, the many source files that include this header share a single
// definition of each constant.
#define FW_UI_LUCIDE_CONSTANT(id, name, glyph, code) inline constexpr char32_t id = code;
// The constants land directly in this namespace, next to Entry, all and text, so a row whose
// identifier is one of those names would clash with it. Two rows with the same identifier fail to
// compile as a redefinition, but two rows with the same code point compile without complaint and
// give two names for one glyph. Inside the table each row except the last needs its trailing
// backslash, and a // comment there would swallow the rows after it, since lines are joined before
// comments are removed.
FW_UI_LUCIDE_ICONS(FW_UI_LUCIDE_CONSTANT)
#undef FW_UI_LUCIDE_CONSTANT

struct Entry {
  // The second column of the row, with its hyphens, such as "arrow-left" for the constant
  // arrowLeft. The identifier itself is not stored, and the two can differ by more than hyphens:
  // importIcon has the name "import". The view points at a string literal, which lives as long as
  // the program, so copying an Entry or keeping its name is fine; an Entry built elsewhere from a
  // temporary string would be left with a dangling view.
  std::string_view name;
  // Equal to name in most rows, but not in all: "house" has "home" here, "triangle-alert" has
  // "alert-triangle" and "layers" has "layers-3". Code that looks a glyph up in the font by name
  // needs this field, while a lookup by icon name needs the other one. Entries are filled by
  // position in lucide.cc, and both fields have the same type, so swapping them here, or swapping
  // the two strings in a row, would still compile and would silently exchange the names.
  std::string_view glyphName;  // as the font file names the glyph
  // The value that decides what is drawn: text() and Icon work from it alone and never look at the
  // names. The table's codes lie in Unicode's private use area, which has no standard meaning, so
  // the character shows as the intended icon only when the label is set in this font. Each is one
  // character but three bytes in UTF-8: 0xE0F5 is encoded as EE 83 B5, so the string from text()
  // has length() 1 and bytes() 3.
  char32_t code;
};

// Every glyph above, with its Lucide name.
const std::vector<Entry>& all();

// The UTF-8 text of one glyph.
Glib::ustring text(char32_t code);

}  // namespace fw::ui::lucide
