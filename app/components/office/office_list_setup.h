#pragma once

#include <gtkmm/widget.h>
#include <state/provider_container.h>
#include <state/ref.h>

#include <functional>
#include <optional>
#include <string>

#include "components/office/office_list_frame.h"
#include "data/office/office_providers.h"
#include "data/orgs/org_providers.h"

namespace fw {
class Router;
}

namespace app::office {

// The pieces the office registers build their frame's Setup from, so that each register
// says only what is its own.

// A Setup with the register's widget name and the keys of its title, search hint and
// empty text.
OfficeListFrame::Setup officeListSetup(std::string name, std::string titleKey, std::string searchHintKey,
                                       std::string emptyKey);

// A drop-down filter on the rows' value `key`: "all" (the empty value) under `allLabel`,
// then each of `values` under `labelOf(value)`.
template <class Values, class LabelOf>
OfficeListFrame::Filter officeChoiceFilter(std::string key, std::string allLabel, const Values& values,
                                           LabelOf labelOf) {
  OfficeListFrame::Filter filter{std::move(key), "", {{"", std::move(allLabel)}}, false};
  for (const auto& value : values) filter.options.emplace_back(value, labelOf(value));
  return filter;
}

// The "new" action of a register: a plus under `labelKey` in the bar and in the list,
// offered to holders of `permission` and bound to Ctrl+N.
OfficeListFrame::Create officeNewAction(std::string labelKey, const char* permission, std::function<void()> run);

// The rows of the list `provider` holds, each made by `rowOf(record, zone, language)` in
// the organisation's time zone.
template <class List, class RowOf>
std::function<OfficeListFrame::Loaded(fw::Ref&, const std::string&)> officeZonedRows(const List& provider,
                                                                                     RowOf rowOf) {
  return [list = &provider, rowOf](fw::Ref& ref, const std::string& language) {
    const std::string zone = ref.watch(orgTimezoneProvider);
    return officeLoaded(ref.watch(*list), [&](const auto& record) { return rowOf(record, zone, language); });
  };
}

// The open record's pane: a managed `Pane` made with the container, the router and the id.
template <class Pane>
std::function<Gtk::Widget*(const std::string&)> officePaneOf(fw::ProviderContainer& container, fw::Router& router) {
  return [container = &container, router = &router](const std::string& id) -> Gtk::Widget* {
    return Gtk::make_managed<Pane>(*container, *router, id);
  };
}

// The refresh of a register: the list `provider`, the draft queue when the register
// offers drafts, then the open record's load from `record`.
enum class WithDrafts { no, yes };
template <class List, class Record>
std::function<void(const std::optional<std::string>&)> officeRefresh(fw::ProviderContainer& container,
                                                                     const List& provider, const Record& record,
                                                                     WithDrafts drafts = WithDrafts::no) {
  return [container = &container, list = &provider, one = &record, drafts](const std::optional<std::string>& selected) {
    container->invalidate(*list);
    if (drafts == WithDrafts::yes) container->invalidate(officeDraftsProvider);
    if (selected) container->invalidate((*one)(*selected));
  };
}

}  // namespace app::office
