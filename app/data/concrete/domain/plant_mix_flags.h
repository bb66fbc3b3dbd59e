#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/concrete/domain/delivery_note_data.h"
#include "json/json.h"

namespace app {

// What the plant's delivery note ticks and prints of the mix, derived from the batch
// weights. Every search matches anywhere in a weight's label, ignoring letter case
// (accented capitals included).
struct PlantMixFlags {
  bool cpj = false;
  bool crs = false;
  std::optional<double> cementDosage;
  std::optional<double> plasticiserDosage;
  bool plasticiser = false;
  bool accelerator = false;
  bool waterRepellent = false;
  std::optional<double> waterCement;

  // From the weights (objects with `label` and `quantity`) and the trip's volume in m³;
  // dosages are quantities per m³, none for a volume of 0 or less.
  static PlantMixFlags of(const std::vector<fw::Json>& weights, double volume);

  bool operator==(const PlantMixFlags&) const = default;
};

// The values printed on a note: the flags of its weights and volume with its overrides
// applied (a truth value replaces a tick only when it is a JSON boolean; a present
// dosage key replaces the dosage, with none unless it is a number), and the pump.
struct PlantNoteValues {
  PlantMixFlags flags;
  bool pumpRequired = false;
  bool operator==(const PlantNoteValues&) const = default;
};
PlantNoteValues plantNoteValues(const DeliveryNoteData& note);

// The texts of the page, locale-free.
// Two decimals with a decimal comma, no grouping, halves away from zero; none (or a
// value that is not finite) gives the empty text.
std::string frNumber(std::optional<double> value);
// "yyyy-mm-dd…" as "dd/mm/yyyy"; any other text unchanged.
std::string dmy(const std::string& date);
// The instant's "HH:MM:SS" on the clock of the zone; none gives the empty text.
std::string hms(const std::optional<Glib::DateTime>& instant, const std::string& zone);
// What follows the last " — " of the plant's name, trimmed and upper-cased (the whole
// name without one); "SARL TOLBRENN" when that is empty.
std::string plantTitle(const std::string& plantName);

}  // namespace app
