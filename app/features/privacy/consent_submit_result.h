#pragma once

namespace app {

// How sending a consent answer ended.
enum class ConsentSubmitResult { saved, noticeChanged, failed };

}  // namespace app
