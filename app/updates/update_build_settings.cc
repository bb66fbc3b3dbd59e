#include "updates/update_build_settings.h"

#ifndef TOLBRENN_UPDATE_PUBLIC_KEY
#error "TOLBRENN_UPDATE_PUBLIC_KEY is set by the build"
#endif

namespace app {

std::string updatePublicKey() { return TOLBRENN_UPDATE_PUBLIC_KEY; }

}  // namespace app
