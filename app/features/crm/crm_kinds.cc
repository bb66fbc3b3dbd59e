/*
 * Maps the word of an activity kind to its colour and icon through one constant table, and turns
 * packed colours into CSS text.
 */
#include "features/crm/crm_kinds.h"

#include <ui/lucide.h>

#include <cstdio>

namespace app {

namespace {

struct KindStyle {
  std::string_view kind;
  std::uint32_t color;
  char32_t icon;
};

namespace icons = fw::ui::lucide;

// In the order the log sheet offers them; "stage_change" only comes from the server.
constexpr KindStyle kKinds[] = {
    {"whatsapp", 0xFF25D366, icons::messageCircle},
    {"call", 0xFF00B8A9, icons::phone},
    {"visit", 0xFFF59E0B, icons::mapPin},
    {"note", 0xFFF79527, icons::stickyNote},
    {"email", 0xFF3B82F6, icons::mail},
    {"meeting", 0xFF7C3AED, icons::users},
    {"task", 0xFF64748B, icons::listChecks},
    {"stage_change", 0xFF3B5BD6, icons::arrowLeftRight},
};

const KindStyle& styleOf(std::string_view kind) {
  for (const KindStyle& style : kKinds)
    if (style.kind == kind) return style;
  // Index 3 is the "note" entry, so reordering the table changes the fallback for unknown kinds.
  return kKinds[3];
}

}  // namespace

std::uint32_t crmKindColor(std::string_view kind) { return styleOf(kind).color; }
char32_t crmKindIcon(std::string_view kind) { return styleOf(kind).icon; }

// The view points into the caller's buffer and is valid only until that is reused or goes. Eight
// characters hold "#", six digits and the closing zero; the alpha byte is masked off, so
// 0xFF25D366 gives "#25D366".
std::string_view crmCssColor(std::uint32_t color, char (&buffer)[8]) {
  std::snprintf(buffer, sizeof buffer, "#%06X", static_cast<unsigned>(color & 0xFFFFFF));
  return std::string_view(buffer, 7);
}

}  // namespace app
