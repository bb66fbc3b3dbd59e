#include "data/fleet/vehicle_type.h"

#include <glib.h>

#include <array>
#include <utility>

#include "data/fleet/vehicle_properties.h"

namespace app {

namespace {

struct Folding {
  gunichar from;
  const char* to;
};

// Applied to lower-case letters.
constexpr std::array<Folding, 34> kLatin{{
    {0x00E0, "a"}, {0x00E1, "a"},  {0x00E2, "a"}, {0x00E3, "a"}, {0x00E4, "a"}, {0x00E5, "a"}, {0x00E6, "ae"},
    {0x00E7, "c"}, {0x00E8, "e"},  {0x00E9, "e"}, {0x00EA, "e"}, {0x00EB, "e"}, {0x00EC, "i"}, {0x00ED, "i"},
    {0x00EE, "i"}, {0x00EF, "i"},  {0x00F1, "n"}, {0x00F2, "o"}, {0x00F3, "o"}, {0x00F4, "o"}, {0x00F5, "o"},
    {0x00F6, "o"}, {0x00F8, "o"},  {0x00F9, "u"}, {0x00FA, "u"}, {0x00FB, "u"}, {0x00FC, "u"}, {0x00FD, "y"},
    {0x00FF, "y"}, {0x0153, "oe"}, {0x0142, "l"}, {0x0161, "s"}, {0x017E, "z"}, {0x0107, "c"},
}};

// The marks U+064B..U+065F and U+0670 and the tatweel go; the alef, yeh, teh marbuta and
// waw variants become their plain letters.
constexpr std::array<Folding, 7> kArabicLetters{{
    {0x0622, "\u0627"},
    {0x0623, "\u0627"},
    {0x0625, "\u0627"},
    {0x0649, "\u064A"},
    {0x0629, "\u0647"},
    {0x0624, "\u0648"},
    {0x0626, "\u064A"},
}};

bool isDroppedArabic(gunichar c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x0640; }

bool isKept(gunichar c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 0x0600 && c <= 0x06FF); }

void appendUtf8(std::string& out, gunichar c) {
  char buffer[6];
  out.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(c, buffer)));
}

// Each word list in the order it is searched.
struct TypeWords {
  VehicleType type;
  std::vector<const char*> words;
};

const std::vector<TypeWords>& typeWords() {
  static const std::vector<TypeWords> lists = {
      {VehicleType::pump, {"pump", "pompe", "girafe", "giraf", "giraffe", "مضخة", "ضخ", "تريلا"}},
      {VehicleType::mixer,
       {"mixer", "malaxeur", "toupie", "betonniere", "cementiere", "concrete", "خلاط", "خلط", "خرسانة", "بيتون"}},
      {VehicleType::dump,
       {"dump", "self dumping", "decharge", "benne", "tombereau", "tipper", "بارجة", "بارجلة", "قلابة"}},
      {VehicleType::service,
       {"service", "atelier", "workshop", "intervention", "depannage", "auxiliaire", "maintenance", "صيانة", "خدمة",
        "تدخل", "ورشة"}},
      {VehicleType::tanker, {"citerne", "tanker", "tank truck", "fosses", "vrm", "صهريج", "بمبة ماء"}},
      {VehicleType::cargo,
       {"cargo", "camion", "truck", "plateau", "flatbed", "frigo", "refrigere", "conteneur", "semi", "poids lourd",
        "نقل", "شاحنة", "براد"}},
      {VehicleType::car,
       {"car", "voiture", "pickup", "pick-up", "suv", "4x4", "berline", "citadine", "legere", "سيارة", "بيكوب",
        "خفيفة"}},
  };
  return lists;
}

// The word lists normalised once.
const std::vector<std::pair<VehicleType, std::vector<std::string>>>& normalisedWords() {
  static const auto lists = [] {
    std::vector<std::pair<VehicleType, std::vector<std::string>>> out;
    for (const auto& list : typeWords()) {
      std::vector<std::string> words;
      for (const char* word : list.words) words.push_back(normalizeVehicleText(word));
      out.emplace_back(list.type, std::move(words));
    }
    return out;
  }();
  return lists;
}

}  // namespace

const char* vehicleTypeLabelKey(VehicleType type) {
  switch (type) {
    case VehicleType::mixer:
      return "vehTypeMixer";
    case VehicleType::pump:
      return "vehTypePump";
    case VehicleType::dump:
      return "vehTypeDump";
    case VehicleType::cargo:
      return "vehTypeCargo";
    case VehicleType::tanker:
      return "vehTypeTanker";
    case VehicleType::service:
      return "vehTypeService";
    case VehicleType::car:
      return "vehTypeCar";
    case VehicleType::other:
      break;
  }
  return "vehTypeOther";
}

std::string normalizeVehicleText(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return {};
  char* lowered = g_utf8_strdown(text.data(), static_cast<gssize>(text.size()));
  std::string folded;
  for (const char* p = lowered; *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    const char* replacement = nullptr;
    for (const auto& f : kLatin)
      if (f.from == c) replacement = f.to;
    if (!replacement) {
      if (isDroppedArabic(c)) continue;
      for (const auto& f : kArabicLetters)
        if (f.from == c) replacement = f.to;
    }
    if (replacement)
      folded += replacement;
    else
      appendUtf8(folded, c);
  }
  g_free(lowered);

  std::string out;
  bool pendingSpace = false;
  for (const char* p = folded.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (!isKept(c)) {
      pendingSpace = true;
      continue;
    }
    if (pendingSpace && !out.empty()) out += ' ';
    pendingSpace = false;
    appendUtf8(out, c);
  }
  return out;
}

VehicleType vehicleTypeOf(const std::vector<std::optional<std::string>>& texts) {
  std::string joined;
  for (const auto& text : texts) {
    if (!text) continue;
    std::string normal = normalizeVehicleText(*text);
    if (normal.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += normal;
  }
  if (joined.empty()) return VehicleType::other;
  for (const auto& [type, words] : normalisedWords())
    for (const auto& word : words)
      if (!word.empty() && joined.find(word) != std::string::npos) return type;
  return VehicleType::other;
}

std::vector<std::optional<std::string>> typeFields(const std::optional<std::string>& category,
                                                   const std::optional<std::string>& code,
                                                   const std::optional<std::string>& make,
                                                   const std::optional<std::string>& model,
                                                   const std::optional<std::string>& name) {
  return {category, name, code, make, model};
}

VehicleType vehicleType(const VehicleProperties& vehicle) {
  return vehicleTypeOf(typeFields(vehicle.category, vehicle.code, vehicle.make, vehicle.model, vehicle.name));
}

}  // namespace app
