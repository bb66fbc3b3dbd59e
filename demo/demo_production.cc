/*
 * One plant, shared by every part, is seeded and served here; the board goes first because quality
 * marks its trips while seeding.
 */
#include "demo_production.h"

#include <memory>

#include "demo_plant.h"

namespace demo {

void addProduction(testsupport::LoopbackServer& server, const std::string& api) {
  auto plant = std::make_shared<Plant>();
  addPlantBoard(server, api, plant);
  addPlantQuality(server, api, plant);
  addPlantStock(server, api, plant);
  addPlantEquipment(server, api, plant);
  addPlantMachines(server, api, plant);
  addPlantCustomers(server, api, plant);
}

}  // namespace demo
