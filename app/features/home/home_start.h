#pragma once

namespace fw {
class Ref;
}

namespace app {

// The start screens that the home tab chooses among.
enum class HomeStart { dashboard, driverDay, plan, installations, more };

// The start screen for the signed-in member, by the first test that holds:
// 1. the membership list has a value (also one kept over a reload or a failure) and it is
//    empty: the dashboard, which then says that there is no organisation;
// 2. a driver member: the driver's day;
// 3. "/more/plan" may be opened, "planning.read" is held and "vehicles.update" is not:
//    the concrete plan ("vehicles.update" is only asked for with "planning.read");
// 4. "/vehicles" may be opened: the dashboard;
// 5. "/more/installations" may be opened: the installations;
// 6. otherwise the more screen.
// Every input is watched through `ref`, so that its owner is rebuilt when one changes.
HomeStart homeStartFor(fw::Ref& ref);

}  // namespace app
