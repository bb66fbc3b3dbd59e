#pragma once

#include <ui/color.h>

#include <optional>
#include <string>

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
class Ref;
}  // namespace fw

namespace app {

inline constexpr fw::ui::Color kDeviceActiveTeal = fw::ui::Color::rgb(0x14B8A7);
inline constexpr fw::ui::Color kDeviceInactiveAmber = fw::ui::Color::rgb(0xF59E0B);
inline constexpr fw::ui::Color kDeviceOtherSlate = fw::ui::Color::rgb(0x94A3B8);
inline constexpr fw::ui::Color kDeviceMountTeal = fw::ui::Color::rgb(0x5EEAD4);

// "active", "inactive" and "retired" in the language; any other status as it is.
std::string deviceStatusLabel(const std::string& language, const std::string& status);
// Teal for "active", amber for "inactive", slate grey for anything else.
fw::ui::Color deviceStatusColour(const std::string& status);

// "—" for no time or an empty one; otherwise formatOrg in the organisation's zone and the
// language (watched), which gives a text that is no instant back unchanged.
std::string formatDeviceTime(fw::Ref& ref, const std::optional<std::string>& time);
std::string formatDeviceTime(const std::string& zone, const std::string& language,
                             const std::optional<std::string>& time);

// A short message at the foot of the window that `context` is in.
void tellDevices(Gtk::Widget& context, const std::string& text);

}  // namespace app
