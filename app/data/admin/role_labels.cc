/*
 * Turns status and role codes into display text. A role code is looked up first in the roles the
 * caller passes, then in a fixed table, and is finally shown as it stands. The overloads taking a
 * Ref only obtain the language from localeProvider and delegate to the overloads taking a
 * language, so both forms follow the same rules.
 */
#include "data/admin/role_labels.h"

#include <state/ref.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

const std::vector<BuiltInRoleLabel>& builtInRoleLabels() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // usable. The views point at string literals. Each row is code, English, French, Arabic; the
  // fields are all string_view, so a swapped column would still compile.
  static const std::vector<BuiltInRoleLabel> table{
      {"platform_admin", "Platform Administrator", "Administrateur plateforme", "مسؤول المنصة"},
      {"company_admin", "Company Administrator", "Administrateur d'entreprise", "مسؤول الشركة"},
      {"fleet_editor", "Fleet Editor", "Gestion de la flotte", "مسيّر الأسطول"},
      {"fleet_viewer", "GPS Viewer", "Suivi GPS (lecture)", "مشاهدة التتبع"},
      {"fleet_manager", "Fleet Manager", "Gestionnaire de flotte", "مدير الأسطول"},
      {"dispatcher", "Dispatcher", "Répartiteur", "منسّق العمليات"},
      {"operations_supervisor", "Operations Supervisor", "Superviseur des opérations", "مشرف العمليات"},
      {"planner", "Delivery Planner", "Planificateur des livraisons", "مخطّط التسليمات"},
      {"planning_assistant", "Planning Assistant", "Assistant planning", "مساعد التخطيط"},
      {"delivery_clerk", "Delivery Clerk", "Agent de suivi des livraisons", "مسؤول متابعة التسليم"},
      {"production_manager", "Production Manager", "Responsable de production", "مسؤول الإنتاج"},
      {"gps_operator", "GPS Monitoring Operator", "Opérateur GPS", "مراقب التتبع"},
      {"maintenance_manager", "Maintenance Manager", "Responsable maintenance", "مدير الصيانة"},
      {"mechanic", "Mechanic / Technician", "Mécanicien / Technicien", "ميكانيكي / تقني"},
      {"welder", "Welder", "Soudeur", "لحّام"},
      {"electrician", "Auto Electrician", "Électricien auto", "كهربائي سيارات"},
      {"tire_fitter", "Tire Fitter", "Pneumaticien", "عامل إطارات"},
      {"workshop_worker", "Workshop Worker", "Ouvrier d'atelier", "عامل ورشة"},
      {"driver", "Driver", "Chauffeur", "سائق"},
      {"finance", "Finance / Accountant", "Finance / Comptabilité", "المالية / المحاسبة"},
      {"hr", "Human Resources", "Ressources humaines", "الموارد البشرية"},
      {"auditor", "Read-Only Auditor", "Auditeur (lecture seule)", "مراجع (قراءة فقط)"},
      {"installer", "GPS Installer", "Technicien d'installation GPS", "تقني تركيب GPS"},
      {"commercial", "Commercial", "Commercial", "التجاري"},
      {"chef_de_parc", "Fleet Yard Chief", "Chef de parc", "رئيس الحظيرة"},
      {"approver", "Purchase Approver", "Approbateur", "المُوافِق على المشتريات"},
      {"board", "Supervision Board", "Écran de supervision", "شاشة الإشراف"},
      {"buyer", "Buyer", "Acheteur", "مسؤول المشتريات"},
      {"stock_manager", "Stock Manager", "Gestionnaire de stock", "مسير المخزون"},
      {"storekeeper", "Storekeeper", "Magasinier", "أمين المخزن"},
      {"qhse_manager", "QHSE Manager", "Responsable QHSE", "مسؤول الجودة والصحة والسلامة والبيئة"},
      {"hse_officer", "HSE Officer", "Animateur HSE", "مسؤول السلامة"},
      {"lab_technician", "Lab Technician", "Laborantin", "تقني المختبر"},
      {"batch_operator", "Batch Plant Operator", "Centraliste", "مشغل محطة الخرسانة"},
  };
  return table;
}

// The match is exact and case-sensitive: "active" is translated, but "Active" comes back as
// "Active", which keeps a status unknown to the app visible.
std::string accountStatusLabel(std::string_view language, const std::string& status) {
  if (status == "active") return tr("usersStatusActive", language);
  if (status == "suspended") return tr("usersStatusSuspended", language);
  if (status == "deactivated") return tr("usersStatusDeactivated", language);
  return status;
}

// Watching, rather than reading once, is what ties the caller to later language changes.
std::string accountStatusLabel(fw::Ref& ref, const std::string& status) {
  return accountStatusLabel(ref.watch(localeProvider), status);
}

std::string roleLabelFor(std::string_view language, const std::string& code,
                         const std::optional<std::vector<RoleDef>>& roles) {
  if (roles) {
    for (const auto& role : *roles) {
      // The first match ends the search even when its name is blank. In French, a passed role
      // "driver" with a blank nameFr gives "driver" from RoleDef::label, not "Chauffeur" from the
      // table.
      if (role.code == code) return role.label(language);
    }
  }
  // Reached when no list was passed or no role in it has the code. The scan is linear and stops at
  // the first row with that code.
  for (const auto& row : builtInRoleLabels()) {
    if (row.code != code) continue;
    // Any language other than "fr" and "ar" takes the English column, as in RoleDef::label.
    return std::string(language == "fr" ? row.fr : language == "ar" ? row.ar : row.en);
  }
  return code;
}

std::string roleLabelFor(fw::Ref& ref, const std::string& code, const std::optional<std::vector<RoleDef>>& roles) {
  return roleLabelFor(ref.watch(localeProvider), code, roles);
}

}  // namespace app
