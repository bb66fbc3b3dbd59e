#include "updates/update_build_settings.h"

#ifndef TOLBRENN_UPDATE_PUBLIC_KEY
#define TOLBRENN_UPDATE_PUBLIC_KEY ""
#endif
#ifndef TOLBRENN_APP_VERSION
#define TOLBRENN_APP_VERSION ""
#endif
#ifndef TOLBRENN_BUILD_NUMBER
#define TOLBRENN_BUILD_NUMBER ""
#endif

namespace app {

std::string updatePublicKey() { return TOLBRENN_UPDATE_PUBLIC_KEY; }
std::string buildVersionText() { return TOLBRENN_APP_VERSION; }
std::string buildNumberText() { return TOLBRENN_BUILD_NUMBER; }

}  // namespace app
