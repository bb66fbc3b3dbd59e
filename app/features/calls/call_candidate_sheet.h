#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/provider_container.h>
#include <ui/loading_spinner.h>
#include <ui/row_list.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/calls/call_candidate.h"

namespace app {

// The first character of a colleague's name in upper case, "?" for an empty name.
std::string candidateInitial(const std::string& name);

// The content of the sheet in which the user picks the colleague to invite into the call
// or to transfer it to. It loads the candidates at once and shows a spinner meanwhile; an
// empty or failed list shows "voipInviteNoCandidates". Choosing a row closes the sheet
// with that CallCandidate.
// Widget names: call-candidates, call-candidates-title, call-candidates-spinner,
// call-candidates-none, call-candidate-<user id>.
class CallCandidateSheet : public Gtk::Box {
 public:
  using Loader = std::function<fw::Task<std::vector<CallCandidate>>()>;

  // The container must outlive the sheet.
  CallCandidateSheet(fw::ProviderContainer& container, Loader load, bool transfer);

  void choose(const CallCandidate& candidate);

 private:
  fw::Task<void> load(Loader loader);
  void show(const std::vector<CallCandidate>& candidates, const std::string& language);

  fw::ProviderContainer& container_;
  bool transfer_;
  Gtk::Box handle_;
  Gtk::Label title_;
  fw::ui::LoadingSpinner spinner_{28};
  Gtk::Label none_;
  fw::ui::RowList rows_{"call-candidate-rows"};
  fw::Lifetime lifetime_;
};

// Opens the sheet over the window of `context`; the chosen colleague, or none when the
// sheet was dismissed or `context` went meanwhile.
fw::Task<std::optional<CallCandidate>> pickCallCandidate(Gtk::Widget& context, fw::ProviderContainer& container,
                                                         CallCandidateSheet::Loader load, bool transfer);

}  // namespace app
