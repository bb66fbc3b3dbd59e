#pragma once

namespace fw {

// How long a provider's state stays in its container once nothing listens to it any more:
// until the container goes (keepAlive), or until the next turn of the loop finds it still
// unlistened (autoDispose).
enum class Lifespan { keepAlive, autoDispose };

}  // namespace fw
