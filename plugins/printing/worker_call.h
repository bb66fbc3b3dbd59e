#pragma once

#include <engine/messenger.h>

#include <functional>
#include <nlohmann/json_fwd.hpp>

// Runs `work` on a thread of GIO's worker pool and answers `reply` with its value or its
// ChannelError back on the main loop, for the CUPS calls that block.
void answerFromWorker(std::function<nlohmann::json()> work, engine::MethodReply reply);
