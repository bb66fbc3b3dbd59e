#pragma once

#include <string>

namespace plantnotetest {

// The bundle's fonts, where the plant's note takes its faces.
inline const std::string kFontDir = std::string(TOLBRENN_TEST_BUNDLE_DATA) + "/fonts";

}  // namespace plantnotetest
