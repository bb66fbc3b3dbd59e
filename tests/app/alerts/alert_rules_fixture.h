#pragma once

#include <string>

// The catalogue of two triggers that the rule tests share: overspeed with two fields,
// then idling with one.
namespace alertstest {

inline const std::string kTriggers = R"({"triggers": [
  {"eventType": "vehicle.overspeed", "label": {"en": "Overspeed", "fr": "Excès de vitesse", "ar": "تجاوز السرعة"},
   "help": {"en": "Speed above a limit for a while."}, "severity": "warning", "fire": "transition",
   "fields": [
     {"key": "speed", "label": {"en": "Speed", "ar": "السرعة"}, "unit": {"en": "km/h", "ar": "كم/س"},
      "min": 0, "max": 200, "default": 90},
     {"key": "minutes", "label": {"en": "Duration", "ar": "المدة"}, "unit": {"en": "min", "ar": "د"},
      "min": 1, "max": 60, "default": 5}]},
  {"eventType": "vehicle.idle", "label": {"en": "Idling"}, "help": {"en": "Engine on, standing still."},
   "severity": "info", "fire": "gap",
   "fields": [{"key": "minutes", "label": {"en": "Idle time"}, "unit": {"en": "min"}, "min": 5, "max": 120,
               "default": 15}]}]})";

}  // namespace alertstest
