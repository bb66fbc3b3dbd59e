#pragma once

namespace fw {
class Connection;
}

namespace app {

// The expression indexes over the members of the rows' JSON that screens narrow, sort and
// count by: a concrete order's day, a trip's order, an alert's time, severity and status,
// a mission's time, status and construction site, a site's name and a vehicle's site. Their expressions come from RowQuery,
// so that the queries that RowQuery writes can use them.
class StoreIndexes {
 public:
  StoreIndexes() = delete;

  // Runs the statement of every index whose table the store has: a store that has them
  // already is left as it is.
  static void create(fw::Connection& connection);
};

}  // namespace app
