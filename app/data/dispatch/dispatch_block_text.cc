/*
 * Words a block for the user: its code is looked up in a fixed table of translation keys, the
 * translated text is filled with the date found in the block's detail, and a code outside the
 * table falls back to the server's own wording. The picker label is built on that same text.
 */
#include "data/dispatch/dispatch_block_text.h"

#include <glib.h>
#include <json/json_members.h>
#include <text/filled_text.h>
#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"

namespace app {

namespace {

// A code added here also needs its key in the translations.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kBlockKeys = {{
    {"driver_licence_expired", "hseBlockLicenceExpired"},
    {"driver_medical_expired", "hseBlockMedicalExpired"},
    {"driver_medically_unfit", "hseBlockUnfit"},
    {"vehicle_unsafe_defect", "hseBlockUnsafeDefect"},
    {"vehicle_out_of_service", "hseBlockOutOfService"},
}};

constexpr glong kDateLength = 10;  // characters of "YYYY-MM-DD"

// The calendar date of the block's time, or the empty text.
std::string blockDate(const fw::Json& detail) {
  const fw::Json* value = fw::json::firstMember(detail, {"expiresAt", "nextDueAt"});
  if (!value || !value->is_string()) return {};
  const std::string& text = value->get_ref<const std::string&>();
  // The check must come first: the two GLib calls below assume valid UTF-8 and could read past the
  // end otherwise.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return {};
  if (g_utf8_strlen(text.data(), static_cast<gssize>(text.size())) < kDateLength) return {};
  // The cut counts characters, not bytes: "2025-03-01T08:00:00Z" gives "2025-03-01".
  const char* end = g_utf8_offset_to_pointer(text.data(), kDateLength);
  return isolateLeftToRight(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())));
}

}  // namespace

std::optional<std::string> dispatchBlockKey(std::string_view code) {
  for (const auto& [blockCode, key] : kBlockKeys)
    if (blockCode == code) return std::string(key);
  return std::nullopt;
}

std::string dispatchBlockText(std::string_view language, const DispatchBlock& block) {
  const std::optional<std::string> key = dispatchBlockKey(block.code);
  if (!key) return block.message.empty() ? block.code : block.message;
  // The order matters: a text with " ({date})" and no date first becomes one with " ()", which the
  // outer call then removes.
  const std::string text = fw::filled(fw::filled(tr(*key, language), "{date}", blockDate(block.detail)), " ()", "");
  return fw::trimmedText(text);
}

std::string dispatchPickerLabel(const std::string& label, const std::vector<DispatchBlock>& blocks,
                                std::string_view language) {
  if (blocks.empty()) return label;
  // Only the first block is worded; the label does not tell that there are more.
  return label + "  \u26D4 " + dispatchBlockText(language, blocks.front());
}

}  // namespace app
