#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace fw {
class ProviderContainer;
}

// The driver file's licences, certifications and emergency contacts sections. Each lists
// its records as row cards in the order received (loading, locked for a refusal, an error
// with retry, or its empty text); with "drivers.update" it offers an add action above the
// list and edit and delete on every row. The forms open in the fleet form sheet and a
// saved form reloads the list; a delete is asked first, sent only while the section is
// still shown, and the list reloads whatever its outcome. A contact row also has a call
// button, with or without the right.
// Widget names: df-licences-tab, df-certifications-tab, df-contacts-tab; their actions
// df-licences-add…; rows df-licence-<id>, df-certification-<id>, df-contact-<id>, with
// <row>-edit, <row>-delete and <row>-call.
namespace app {

// Managed widgets; the container must outlive them.
Gtk::Widget& licencesTab(fw::ProviderContainer& container, std::string driverId);
Gtk::Widget& certificationsTab(fw::ProviderContainer& container, std::string driverId);
Gtk::Widget& contactsTab(fw::ProviderContainer& container, std::string driverId);

}  // namespace app
