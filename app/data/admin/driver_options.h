#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/admin/admin_user.h"
#include "data/fleet/driver.h"

// Which driver record an account is likely to belong to.
namespace app {

// The drivers without an account, narrowed by `query` (in the name, any case and spacing,
// or in the phone as stored), likely matches first, each part by name in code order.
std::vector<Driver> driverOptionsFor(const AdminUser& user, const std::vector<Driver>& drivers, std::string_view query);

// Same phone (last 9 digits) when the user has one, else the same name.
bool driverMatchesUser(const Driver& driver, const AdminUser& user);

// Trimmed, lower case, runs of white space as one blank.
std::string comparableName(std::string_view text);
// The digits only; their last 9 when there are 10 or more.
std::string comparablePhone(std::string_view text);

}  // namespace app
