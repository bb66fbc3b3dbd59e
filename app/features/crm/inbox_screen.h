#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>

#include <functional>
#include <optional>
#include <string>

#include "components/view_slot.h"
#include "data/crm/crm_follow_ups.h"

namespace fw {
class Router;
}

namespace app {

// One inbox thread: the latest activity's kind, whose thread it is, its summary, the
// number of entries and the latest's age, and the icons of its first three kinds. A
// thread on neither a client nor a lead has no tap action. Widget names:
// crm-thread-<key>, crm-thread-title, crm-thread-summary, crm-thread-meta,
// crm-thread-kind-<kind>.
class ThreadCard : public Gtk::Button {
 public:
  // `onOpen` is not connected for a thread on nobody.
  ThreadCard(fw::Ref& ref, const CrmThread& thread, std::function<void()> onOpen);

  // The latest activity's client name, else its contact name, trimmed.
  static std::string nameOf(const CrmThread& thread);

  std::string titleText() const { return title_->get_text(); }
  std::string metaText() const { return meta_->get_text(); }
  bool opens() const { return opens_; }

 private:
  Gtk::Label* title_ = nullptr;
  Gtk::Label* meta_ = nullptr;
  bool opens_ = false;
};

// The screen of "/more/inbox": the latest activities gathered by client (or lead), newest
// first, narrowed to one channel and to those naming the user. Each lens is its own
// cached list. Without CRM access, or on a 403, the locked view. Widget names:
// crm-inbox-screen, crm-inbox-bar, crm-inbox-refresh, crm-lens-all, crm-lens-<kind>,
// crm-lens-named-me, crm-inbox-list, crm-inbox-intro.
class CrmInboxScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  CrmInboxScreen(fw::ProviderContainer& container, fw::Router& router);

  const std::optional<std::string>& kind() const { return kind_; }
  bool namedMe() const { return namedMe_; }

 private:
  void build();
  void buildLenses(const std::string& language);
  void open(const CrmThread& thread);
  void setLens(std::optional<std::string> kind, bool namedMe);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  fw::ui::IconButton refresh_;
  ViewSlot lenses_;
  ViewSlot body_;
  std::optional<std::string> kind_;
  bool namedMe_ = false;
  fw::WidgetRef ref_;
};

}  // namespace app
