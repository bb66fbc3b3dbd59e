/*
 * Holds the one spelling of each style class that the widgets and the theme must share. A misspelt
 * constant stops the build, while a misspelt string in a widget would just match no rule. Each
 * string is the constant's name in lower case with hyphens, as listRowTitle is "list-row-title";
 * the one exception is invalid. Changing a string here also means changing the selectors that use
 * it.
 */
#pragma once

// The style classes that the components put on their nodes and that a theme's style
// sheet styles. Components never set colours themselves; the theme owns every colour.
namespace fw::ui::style {

// As inline variables these arrays can be defined in a header that many sources include, and the
// program still holds one of each.
inline constexpr char windowHost[] = "window-host";
inline constexpr char appBar[] = "app-bar";
inline constexpr char appBarRow[] = "app-bar-row";
inline constexpr char appBarTitle[] = "app-bar-title";
inline constexpr char navBar[] = "nav-bar";
inline constexpr char navItem[] = "nav-item";
inline constexpr char navIndicator[] = "nav-indicator";
inline constexpr char navLabel[] = "nav-label";
// The Tabs header passes this and tab to ChoiceGroup, in that order. CSS matches whole class
// names, so a rule for .tab does not reach .tabs.
inline constexpr char tabs[] = "tabs";
inline constexpr char tab[] = "tab";
inline constexpr char segmented[] = "segmented";
inline constexpr char segment[] = "segment";
inline constexpr char card[] = "card";
inline constexpr char chip[] = "chip";
inline constexpr char rowList[] = "row-list";
inline constexpr char listRow[] = "list-row";
// SwitchRow puts this and listRowSubtitle on its own labels too, so a rule for them changes switch
// rows as well as list rows.
inline constexpr char listRowTitle[] = "list-row-title";
inline constexpr char listRowSubtitle[] = "list-row-subtitle";
inline constexpr char textField[] = "text-field";
inline constexpr char fieldLabel[] = "field-label";
inline constexpr char fieldCounter[] = "field-counter";
inline constexpr char fieldError[] = "field-error";
// TextField puts this on the entry inside it, not on the outer box that carries textField, and a
// selector has to follow that nesting.
inline constexpr char invalid[] = "error";  // GTK's own class for a field in error
inline constexpr char dropdown[] = "dropdown";
inline constexpr char switchRow[] = "switch-row";
inline constexpr char datePicker[] = "date-picker";
inline constexpr char progressLine[] = "progress-line";
inline constexpr char scrim[] = "scrim";
inline constexpr char bottomSheet[] = "bottom-sheet";
inline constexpr char sheetHandle[] = "sheet-handle";
// TimePicker hands this to ModalLayer and puts dialogTitle on its title label, so it shares these
// rules.
inline constexpr char alertDialog[] = "alert-dialog";
inline constexpr char dialogTitle[] = "dialog-title";
inline constexpr char dialogMessage[] = "dialog-message";
inline constexpr char snackBar[] = "snack-bar";
inline constexpr char snackBarText[] = "snack-bar-text";
inline constexpr char snackBarAction[] = "snack-bar-action";
inline constexpr char snackBarError[] = "snack-bar-error";
inline constexpr char badge[] = "badge";
inline constexpr char stateView[] = "state-view";
inline constexpr char emptyState[] = "empty-state";
inline constexpr char errorState[] = "error-state";
inline constexpr char stateIcon[] = "state-icon";
inline constexpr char stateTitle[] = "state-title";
inline constexpr char stateMessage[] = "state-message";
inline constexpr char icon[] = "icon";
inline constexpr char iconButton[] = "icon-button";
inline constexpr char filled[] = "filled";
inline constexpr char outlined[] = "outlined";
inline constexpr char textButton[] = "text-button";
inline constexpr char fab[] = "fab";
inline constexpr char divider[] = "divider";

// Type scale.
inline constexpr char displayLarge[] = "display-large";
inline constexpr char displayMedium[] = "display-medium";
inline constexpr char displaySmall[] = "display-small";
inline constexpr char headlineLarge[] = "headline-large";
inline constexpr char headlineMedium[] = "headline-medium";
inline constexpr char headlineSmall[] = "headline-small";
inline constexpr char titleLarge[] = "title-large";
inline constexpr char titleMedium[] = "title-medium";
inline constexpr char titleSmall[] = "title-small";
inline constexpr char bodyLarge[] = "body-large";
inline constexpr char bodyMedium[] = "body-medium";
inline constexpr char bodySmall[] = "body-small";
inline constexpr char labelLarge[] = "label-large";
inline constexpr char labelMedium[] = "label-medium";
inline constexpr char labelSmall[] = "label-small";

// Colours with a meaning on every screen (text colour of the node that carries them).
inline constexpr char accent[] = "accent";
inline constexpr char live[] = "live";
inline constexpr char stale[] = "stale";
// A different class from alertDialog: a rule for .alert leaves .alert-dialog alone.
inline constexpr char alert[] = "alert";
inline constexpr char brand[] = "brand";

}  // namespace fw::ui::style
