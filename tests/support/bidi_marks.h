#pragma once

#include <string>

// The directional marks that texts written for Arabic carry, spelled once for the tests
// that compare such texts.
namespace testsupport {

inline const std::string kFirstStrongIsolate = "\u2068";
inline const std::string kLeftToRightIsolate = "\u2066";
inline const std::string kPopIsolate = "\u2069";
inline const std::string kNarrowNoBreakSpace = "\u202F";

}  // namespace testsupport
