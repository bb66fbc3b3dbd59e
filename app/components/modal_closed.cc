#include "components/modal_closed.h"

#include <async/callback_awaiter.h>
#include <ui/modal_layer.h>

#include <memory>

namespace app {

namespace {

// Answers empty when the layer's signal lets go of it without having closed: the
// layer went with its window, and nobody may wait for ever.
struct AnswerOnDrop {
  explicit AnswerOnDrop(fw::Resolver<std::any> r) : resolver(std::move(r)) {}
  ~AnswerOnDrop() { resolver.resolve(std::any()); }
  AnswerOnDrop(const AnswerOnDrop&) = delete;
  AnswerOnDrop& operator=(const AnswerOnDrop&) = delete;
  fw::Resolver<std::any> resolver;
};

fw::Task<std::any> waitFor(fw::ui::ModalLayer* layer) {
  auto start = [layer](fw::Resolver<std::any> resolver) {
    auto answer = std::make_shared<AnswerOnDrop>(std::move(resolver));
    layer->signalClosed().connect([answer](const std::any& value) { answer->resolver.resolve(value); });
  };
  auto closing = fw::awaitCallback<std::any>(std::move(start));
  co_return co_await closing;
}

}  // namespace

fw::Task<std::any> modalClosed(fw::ui::ModalLayer& layer) { return waitFor(&layer); }

fw::ui::ModalLayer* enclosingModal(Gtk::Widget& widget) {
  for (Gtk::Widget* at = widget.get_parent(); at; at = at->get_parent()) {
    if (auto* layer = dynamic_cast<fw::ui::ModalLayer*>(at)) return layer;
  }
  return nullptr;
}

}  // namespace app
