#pragma once

#include <ui/lucide.h>

// The supply screens' icons, the nearest glyph of the bundled Lucide font for each shape
// the screens name, in one place.
namespace app::supply::icons {

namespace lucide = fw::ui::lucide;

inline constexpr char32_t dashboard = lucide::layoutDashboard;
inline constexpr char32_t stock = lucide::package;  // also the stock box of low stock
inline constexpr char32_t buy = lucide::clipboardList;
inline constexpr char32_t serve = lucide::warehouse;
inline constexpr char32_t receive = lucide::truck;  // also the delivery truck
inline constexpr char32_t counts = lucide::list;
inline constexpr char32_t newRequest = lucide::plus;
inline constexpr char32_t myRequests = lucide::send;
inline constexpr char32_t approval = lucide::circleCheck;
inline constexpr char32_t suppliers = lucide::building2;
inline constexpr char32_t quotes = lucide::messagesSquare;
inline constexpr char32_t orders = lucide::fileText;  // also the assignment
inline constexpr char32_t receipts = lucide::download;
inline constexpr char32_t invoices = lucide::paperclip;
inline constexpr char32_t valuation = lucide::activity;
inline constexpr char32_t shoppingBag = lucide::clipboardList;
inline constexpr char32_t factCheck = lucide::scanLine;
inline constexpr char32_t support = lucide::users;
inline constexpr char32_t report = lucide::circleAlert;
inline constexpr char32_t schedule = lucide::clock;
inline constexpr char32_t warning = lucide::triangleAlert;
inline constexpr char32_t outward = lucide::externalLink;
inline constexpr char32_t refresh = lucide::refreshCw;
inline constexpr char32_t forward = lucide::chevronRight;  // mirrored in a right-to-left layout
inline constexpr char32_t backward = lucide::chevronLeft;

}  // namespace app::supply::icons
