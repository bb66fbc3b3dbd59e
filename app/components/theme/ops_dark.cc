/*
 * Turns the overlay's table of colours and sizes into a style sheet whose rules all hang below one
 * style class. `values()` fills the table, and `css()` passes a single `CssWriter` through five
 * writers, one for each group of widgets, then returns the collected text. The table supplies the
 * colours and measures, while the ambient theme lends just the font family of list titles.
 * `opsDark()` does no more than put the class on a widget, so nothing changes on screen until the
 * text from `css()` is loaded into a GTK style provider.
 */
#include "components/theme/ops_dark.h"

#include <ui/css_writer.h>
#include <ui/style_class.h>

#include "components/theme/kavri_colors.h"

namespace app {
namespace {

using fw::ui::CssWriter;
namespace s = fw::ui::style;

// Returns a `std::string` rather than a literal, so that the writers below can join selectors with
// `+`.
std::string cls(const char* name) { return std::string(".") + name; }

void writeSurfaces(CssWriter& css, const OpsDark& o) {
  css.rule("&", {{"color", o.onSurface.css()}});
  // Each name appears twice: with `&` for a sheet or dialog that carries the overlay's class
  // itself, and without it for one nested deeper. Dropping either form would leave that case in
  // the ambient theme's colours.
  css.rule(
      "&" + cls(s::bottomSheet) + ", " + cls(s::bottomSheet) + ", &" + cls(s::alertDialog) + ", " + cls(s::alertDialog),
      {{"background-color", o.surface.css()}, {"color", o.onSurface.css()}});
  // Card and surface share one fill in `values()`, so the thin border is what sets a card apart
  // once the shadow is gone.
  css.rule(cls(s::card), {{"background-color", o.cardFill.css()},
                          {"border", "1px solid " + o.cardBorder.css()},
                          {"border-radius", CssWriter::px(o.cardRadius)},
                          {"box-shadow", "none"},
                          {"margin", "0"}});
  css.rule(cls(s::fieldCounter) + ", " + cls(s::stateMessage) + ", " + cls(s::dialogMessage),
           {{"color", o.onSurfaceVariant.css()}});
  css.rule("separator, " + cls(s::divider), {{"background-color", o.divider.css()}});
}

void writeButtons(CssWriter& css, const OpsDark& o) {
  css.rule("button" + cls(s::textButton), {{"color", o.textButton.css()}});
  css.rule("button" + cls(s::outlined),
           {{"color", o.outlinedForeground.css()}, {"border-color", o.outlinedBorder.css()}});
  // This colour reaches icons at every depth, including those inside filled buttons, which is why
  // the next rule has to hand them back their parent's colour. That rule wins because its
  // selectors are more specific, naming an enclosing class as well.
  css.rule("button" + cls(s::iconButton) + ", " + cls(s::icon), {{"color", o.icon.css()}});
  // Icons on coloured fills keep their button's label colour.
  css.rule("button" + cls(s::filled) + " " + cls(s::icon) + ", button" + cls(s::fab) + " " + cls(s::icon) + ", button" +
               cls(s::chip) + " " + cls(s::icon) + ", " + cls(s::appBar) + " " + cls(s::icon),
           {{"color", "inherit"}});
  css.rule("button" + cls(s::fab), {{"background-color", o.fabBackground.css()}, {"color", o.fabForeground.css()}});
  // Only the border is set here, so an unchosen chip keeps the fill and text of the ambient theme.
  css.rule("button" + cls(s::chip), {{"border-color", o.chipBorder.css()}});
  // A chosen chip lies on the overlay's dark surface: its text is the overlay's.
  css.rule("button" + cls(s::chip) + ":checked",
           {{"background-color", o.chipSelected.css()}, {"background-image", "none"}, {"color", o.onSurface.css()}});
}

void writeToggles(CssWriter& css, const OpsDark& o) {
  // GTK paints a background image over the background colour, so an image from the ambient theme
  // would hide the fill unless it is removed. The same holds for the other rules here that set
  // `background-image` to none.
  css.rule("check", {{"background-color", "transparent"},
                     {"background-image", "none"},
                     {"border", CssWriter::px(o.checkBorderWidth) + " solid " + o.checkBorder.css()},
                     {"color", o.checkMark.css()}});
  // The border keeps the width given above and changes only its colour, so a box does not change
  // size when it is ticked.
  css.rule("check:checked, radio:checked", {{"background-color", o.toggleSelected.css()},
                                            {"background-image", "none"},
                                            {"border-color", o.toggleSelected.css()},
                                            {"color", o.checkMark.css()}});
  // Although written after `radio:checked`, this does not undo it: the `:checked` state makes that
  // selector the more specific one.
  css.rule("radio", {{"border-color", o.radioUnselected.css()}, {"color", o.radioUnselected.css()}});
  css.rule("switch:checked", {{"background-color", o.primary.css()}, {"border-color", o.primary.css()}});
  css.rule("progressbar progress", {{"background-color", o.primary.css()}});
  css.rule(cls(s::segmented) + " button" + cls(s::segment), {{"background-color", o.segmentFill.css()},
                                                             {"background-image", "none"},
                                                             {"color", o.segmentLabel.css()},
                                                             {"border", "1px solid " + o.segmentBorder.css()}});
  // A chosen segment matches the rule above too, so it keeps that border and the removed
  // background image; only fill and label need replacing.
  css.rule(cls(s::segmented) + " button" + cls(s::segment) + ":checked",
           {{"background-color", o.segmentSelected.css()}, {"color", o.segmentSelectedLabel.css()}});
}

void writeInputs(CssWriter& css, const OpsDark& o) {
  // Text entries, dropdowns and date pickers get one look through this shared selector. The `>`
  // limits the date picker's part to its direct child button, so buttons deeper inside it are not
  // painted as fields.
  const std::string fields = "entry, " + cls(s::dropdown) + " button.combo, " + cls(s::datePicker) + " > button";
  css.rule(fields, {{"background-color", o.inputFill.css()},
                    {"background-image", "none"},
                    {"color", o.onSurface.css()},
                    {"border", CssWriter::px(o.inputBorderWidth) + " solid " + o.inputBorder.css()},
                    {"border-radius", CssWriter::px(o.inputRadius)}});
  // The shorthand replaces width, style and colour together: with the numbers from `values()`, the
  // border grows from 1 to 2 pixels on focus.
  css.rule("entry:focus", {{"border", CssWriter::px(o.inputFocusBorderWidth) + " solid " + o.inputFocusBorder.css()}});
  // Must stay after the focus rule. Both selectors are equally specific, so the later one decides,
  // and an invalid entry stays red while it has the focus. Since only the colour is set, it still
  // gets the thicker focus border.
  css.rule("entry" + cls(s::invalid), {{"border-color", KavriColors::alertRed.css()}});
  css.rule(cls(s::fieldLabel), {{"color", o.inputLabel.css()}});
  css.rule("entry image", {{"color", o.inputIcons.css()}});
}

void writeListRows(CssWriter& css, const OpsDark& o, const KavriTheme& ambient) {
  // Chooses the family from the ambient theme, which is why the sheet has to be written again when
  // that theme's fonts change.
  auto font = [&](const KavriTheme::TextStyle& style) {
    return CssWriter::families(style.heading ? ambient.fonts.heading : ambient.fonts.body);
  };
  // Two classes outrank the plain icon rule in `writeButtons`, so row icons can have a colour of
  // their own. An icon in a filled button inside a row still inherits, because that selector adds
  // the element name `button`.
  css.rule(cls(s::listRow) + " " + cls(s::icon), {{"color", o.listIcon.css()}});
  css.rule(cls(s::listRowTitle), {{"font-family", font(o.listTitleStyle)},
                                  {"font-size", CssWriter::px(o.listTitleStyle.size)},
                                  {"font-weight", std::to_string(o.listTitleStyle.weight)},
                                  {"color", o.listTitle.css()}});
  // Family and weight are left out, so the subtitle keeps whatever the ambient theme gives it for
  // both.
  css.rule(cls(s::listRowSubtitle),
           {{"font-size", CssWriter::px(o.listSubtitleStyle.size)}, {"color", o.listSubtitle.css()}});
}

}  // namespace

// Designated initialisers have to follow the order in which the header declares the members, so a
// new field goes in the same place in both files.
OpsDark OpsDark::values() {
  using C = KavriColors;
  using Color = fw::ui::Color;
  // The four local colours are each used for several fields, so changing one shifts a whole group.
  // This one fills both surfaces and cards.
  const Color surface = Color::rgb(0x0F172A);
  const Color light = Color::rgb(0xCBD5E1);
  // Shared by segments, input fields and dividers.
  const Color field = Color::rgb(0x1E293B);
  // The outline of both segments and inputs, which keeps the two kinds of control matching.
  const Color line = Color::rgb(0x334155);
  return {.primary = C::accentOrange,
          .secondary = C::accentOrange,
          .surface = surface,
          .onSurface = C::white,
          .onSurfaceVariant = light,
          .cardFill = surface,
          .cardBorder = C::white.withAlpha(12),
          .cardRadius = 20,
          .textButton = C::accentOrange,
          .outlinedForeground = C::white,
          .outlinedBorder = C::white.withAlpha(22),
          .icon = light,
          .chipSelected = C::accentOrange.withAlpha(28),
          .chipBorder = C::white.withAlpha(14),
          .toggleSelected = C::accentOrange,
          .checkBorder = C::slate,
          .checkMark = C::white,
          .radioUnselected = Color::rgb(0x64748B),
          .checkBorderWidth = 1.6,
          .segmentSelected = C::accentOrange,
          .segmentSelectedLabel = C::navy,  // white on the orange would read at 2.3:1
          .segmentFill = field,
          .segmentLabel = light,
          .segmentBorder = line,
          .inputFill = field,
          .inputLabel = light,
          .inputIcons = C::slate,
          .inputBorder = line,
          .inputFocusBorder = C::accentOrange,
          .inputRadius = 16,
          .inputBorderWidth = 1,
          .inputFocusBorderWidth = 2,
          .divider = field,
          .fabBackground = C::accentOrange,
          .fabForeground = C::navy,
          .listIcon = light,
          .listTitle = C::white,
          .listSubtitle = C::slate,
          .listTitleStyle = {15, 700, 0, true},
          .listSubtitleStyle = {13, 400, 0, false}};
}

std::string OpsDark::css(const KavriTheme& ambient) const {
  // The scope comes from the same constant that `opsDark()` adds to widgets, so renaming the class
  // in the header keeps both sides in step.
  CssWriter css(std::string(".") + styleClass);
  writeSurfaces(css, *this);
  writeButtons(css, *this);
  writeToggles(css, *this);
  writeInputs(css, *this);
  writeListRows(css, *this, ambient);
  return css.text();
}

// Adding the class a second time has no effect, so a subtree may be marked repeatedly.
void opsDark(Gtk::Widget& subtree) { subtree.get_style_context()->add_class(OpsDark::styleClass); }

}  // namespace app
