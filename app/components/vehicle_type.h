#pragma once

namespace app {

// The kind of a vehicle, in the fleet registry's order; the map pin chooses its icon by
// it. (The registry's own reading of a vehicle's kind, vehicleTypeOf, lives with the
// fleet data.)
enum class VehicleType { mixer, pump, dump, cargo, tanker, service, car, other };

}  // namespace app
