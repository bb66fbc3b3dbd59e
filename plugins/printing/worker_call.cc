/*
 * Moves a blocking call off the main loop: a Call owned by a GTask is filled in on a pool thread,
 * then read and answered by the task's completion callback.
 */
#include "worker_call.h"

#include <gio/gio.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

namespace {

struct Call {
  std::function<nlohmann::json()> work;
  engine::MethodReply reply;
  std::optional<engine::MethodResult> result;
};

void runOnWorker(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* call = static_cast<Call*>(data);
  try {
    call->result = call->work();
  } catch (const engine::ChannelError& e) {
    call->result = e;
  } catch (const std::exception& e) {
    call->result = engine::ChannelError("printing-failed", e.what());
  }
  // The outcome is stored before the task returns, so the completion callback reads it only after
  // the worker has finished writing.
  g_task_return_boolean(task, TRUE);
}

void answerOnMain(GObject*, GAsyncResult* result, gpointer) {
  auto* call = static_cast<Call*>(g_task_get_task_data(G_TASK(result)));
  if (!call->result) return call->reply.error("printing-failed", "the printing call ended without an answer");
  if (auto* error = std::get_if<engine::ChannelError>(&*call->result)) return call->reply.error(*error);
  call->reply.success(std::get<nlohmann::json>(std::move(*call->result)));
}

}  // namespace

void answerFromWorker(std::function<nlohmann::json()> work, engine::MethodReply reply) {
  GTask* task = g_task_new(nullptr, nullptr, answerOnMain, nullptr);
  g_task_set_task_data(task, new Call{std::move(work), std::move(reply), std::nullopt},
                       [](gpointer data) { delete static_cast<Call*>(data); });
  g_task_run_in_thread(task, runOnWorker);
  // Drops only the creator's reference; the running task holds its own until the callback has run,
  // and then frees the Call.
  g_object_unref(task);
}
