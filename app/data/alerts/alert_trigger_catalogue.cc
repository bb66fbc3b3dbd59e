/*
 * Builds the list of triggers from the server's answer, skipping unreadable elements, and looks
 * one up by event type with a linear search in which the first match wins.
 */
#include "data/alerts/alert_trigger_catalogue.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

AlertTriggerCatalogue AlertTriggerCatalogue::fromJson(const fw::Json& value) {
  AlertTriggerCatalogue catalogue;
  const fw::Json* list = fw::json::member(value, "triggers");
  if (!list || !list->is_array()) return catalogue;
  for (const fw::Json& element : *list)
    if (auto trigger = AlertTrigger::fromJson(element)) catalogue.triggers.push_back(std::move(*trigger));
  return catalogue;
}

const AlertTrigger* AlertTriggerCatalogue::triggerFor(const std::optional<std::string>& eventType) const {
  if (!eventType || eventType->empty()) return nullptr;
  // The result points into this catalogue's vector, so it must not outlive the catalogue or a
  // change to the list.
  for (const AlertTrigger& trigger : triggers)
    if (trigger.eventType == *eventType) return &trigger;
  return nullptr;
}

}  // namespace app
