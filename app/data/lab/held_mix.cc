#include "data/lab/held_mix.h"

#include <nlohmann/json.hpp>

#include "data/lab/lab_readers.h"

namespace app {

HeldMix HeldMix::fromJson(const fw::Json& value) {
  HeldMix mix;
  mix.id = lab::text(value, "id");
  mix.code = lab::text(value, "code");
  mix.name = lab::text(value, "name");
  mix.reason = lab::optionalText(value, "reason");
  return mix;
}

}  // namespace app
