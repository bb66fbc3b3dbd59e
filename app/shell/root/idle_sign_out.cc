#include "shell/root/idle_sign_out.h"

#include <stdexcept>
#include <utility>

namespace app {

IdleSignOut::IdleSignOut(std::shared_ptr<IdleClock> clock, std::chrono::milliseconds limit,
                         std::function<void()> onIdle)
    : clock_(std::move(clock)), limit_(limit), onIdle_(std::move(onIdle)) {
  if (!clock_) throw std::invalid_argument("the idle sign-out needs a clock");
}

void IdleSignOut::touch() {
  countdown_.cancel();
  countdown_ = clock_->after(limit_, [this] { expire(); });
}

void IdleSignOut::expire() {
  countdown_.cancel();  // spent; the next touch starts a new one
  onIdle_();
}

}  // namespace app
