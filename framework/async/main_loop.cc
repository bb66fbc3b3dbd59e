#include "async/main_loop.h"

#include <glib.h>

namespace fw {

namespace {
gboolean runPosted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}
void destroyPosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }
}  // namespace

void postToMain(std::function<void()> task) {
  // Always a later turn of the loop, even on the main thread: callers rely on never being
  // re-entered from inside their own call. Idle sources of one priority run in order.
  g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, new std::function<void()>(std::move(task)), destroyPosted);
}

}  // namespace fw
