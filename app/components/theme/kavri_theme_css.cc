/*
 * Turns a theme value into the text of one GTK style sheet. Writer functions append rules for one
 * group of widgets at a time to a shared `CssWriter`, taking colours and sizes from the theme and
 * a few fixed values from here. Order carries meaning: between selectors of equal weight the later
 * rule wins, so general page rules come first and component rules after them. The meaning colours
 * go into a second writer, whose text is joined on after the operations overlay's rules.
 */
#include "components/theme/kavri_theme_css.h"

#include <ui/css_writer.h>
#include <ui/style_class.h>

#include "components/theme/kavri_colors.h"
#include "components/theme/ops_dark.h"

namespace app {
namespace {

using fw::ui::CssWriter;
using TextStyle = KavriTheme::TextStyle;
using Declarations = CssWriter::Declarations;
namespace s = fw::ui::style;

// Adds no space, so the caller's own spacing decides the match: `"button" + cls(x)` is a button
// that has the class, while `cls(a) + " " + cls(b)` is a `b` somewhere inside an `a`.
std::string cls(const char* name) { return std::string(".") + name; }
std::string px(double value) { return CssWriter::px(value); }
std::string weight(int value) { return std::to_string(value); }
std::string border(int width, const fw::ui::Color& color) { return px(width) + " solid " + color.css(); }

// Only heading styles name a font family. The others inherit one: the body family from the window,
// or the heading family inside a button, where the `button` rule has set it.
Declarations text(const KavriTheme& t, const TextStyle& style) {
  Declarations d{{"font-size", px(style.size)},
                 {"font-weight", weight(style.weight)},
                 {"letter-spacing", px(style.letterSpacing)}};
  if (style.heading) d.emplace_back("font-family", CssWriter::families(t.fonts.heading));
  return d;
}

// Takes `base` by value, so a list shared between rules, such as `flat`, stays unchanged. What
// `more` holds comes after it, which lets a rule state a property again with its own value.
Declarations plus(Declarations base, const Declarations& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

void writePage(CssWriter& css, const KavriTheme& t) {
  const auto& c = t.scheme;
  // Font properties are inherited, so setting them at the top reaches the widgets below that have
  // no font rule of their own. A tooltip is a toplevel with its own node name and has to be listed
  // beside `window`.
  css.rule("window, tooltip",
           {{"font-family", CssWriter::families(t.fonts.body)}, {"font-size", px(t.type.bodyMedium.size)}});
  css.rule("window.background", {{"background-color", c.background.css()}, {"color", c.onSurface.css()}});
  css.rule("button", {{"font-family", CssWriter::families(t.fonts.heading)}});
  // Icons are glyphs of a font, so weight and letter spacing are reset here; otherwise an icon
  // inside a bold or tightly spaced label or button would inherit them. The size is a default that
  // later rules change, for instance in the navigation bar.
  css.rule(cls(s::icon), {{"font-family", "\"" + t.fonts.icons + "\""},
                          {"font-size", px(20)},
                          {"font-weight", "400"},
                          {"letter-spacing", "0"}});
  css.rule("*:focus", {{"outline-color", KavriColors::accentOrange.withAlpha(80).css()},
                       {"outline-style", "solid"},
                       {"outline-width", px(2)}});
  // The selection background is translucent in both themes, so the page still shows through it and
  // the text keeps the page's own text colour.
  css.rule("selection, *:selected", {{"background-color", t.selection.background.css()}, {"color", c.onSurface.css()}});
  css.rule("entry, textview",
           {{"caret-color", t.selection.caret.css()}, {"-gtk-secondary-caret-color", t.selection.caret.css()}});
  // Both minimums are given so that one rule serves horizontal and vertical lines alike.
  css.rule("separator, " + cls(s::divider),
           {{"background-color", t.divider.css()}, {"min-width", "1px"}, {"min-height", "1px"}});
}

// Pairs style classes with the theme's text styles by pointer, which is valid because the theme
// outlives the call. A style added to `Typography` needs a row here too, or its class gets no
// rule. No colour is set, so the text keeps that of its surroundings.
void writeTypeScale(CssWriter& css, const KavriTheme& t) {
  const auto& y = t.type;
  const std::pair<const char*, const TextStyle*> styles[] = {
      {s::displayLarge, &y.displayLarge},     {s::displayMedium, &y.displayMedium},
      {s::displaySmall, &y.displaySmall},     {s::headlineLarge, &y.headlineLarge},
      {s::headlineMedium, &y.headlineMedium}, {s::headlineSmall, &y.headlineSmall},
      {s::titleLarge, &y.titleLarge},         {s::titleMedium, &y.titleMedium},
      {s::titleSmall, &y.titleSmall},         {s::bodyLarge, &y.bodyLarge},
      {s::bodyMedium, &y.bodyMedium},         {s::bodySmall, &y.bodySmall},
      {s::labelLarge, &y.labelLarge},         {s::labelMedium, &y.labelMedium},
      {s::labelSmall, &y.labelSmall}};
  for (const auto& [name, style] : styles) css.rule(cls(name), text(t, *style));
}

// Written last and with selectors as specific as the component rules that colour icons
// (rows, the operations overlay), so that a meaning colour always wins. On the theme's
// own surfaces each takes its text shade; the overlay's dark surfaces keep the colour.
void writeMeaningColours(CssWriter& css, const KavriTheme& t) {
  using C = KavriColors;
  // One meaning in its two shades. In the light theme, live is #0F766E on the theme's surfaces but
  // the plain teal, #00B8A9, inside the overlay.
  struct Meaning {
    const char* name;
    fw::ui::Color onTheme, onOverlay;
  };
  // Overlay shades come straight from `KavriColors` and do not vary with the theme: stale is slate
  // in the dark theme and #5F6673 in the light one, yet the same grey under the overlay in both.
  // Brand has a single shade throughout.
  const Meaning meanings[] = {{s::accent, t.accentText, C::accentOrange},
                              {s::live, t.liveText, C::teal},
                              {s::stale, t.staleText, C::grey},
                              {s::alert, t.alertText, C::alertRed},
                              {s::brand, C::brandBlue, C::brandBlue}};
  const std::string ops = std::string(".") + OpsDark::styleClass;
  for (const Meaning& m : meanings) {
    const std::string icon = cls(s::icon) + cls(m.name);
    // Three selectors of rising weight: one class for plain text, two for an icon, three for an
    // icon in a list row. The two-class form already equals the row rule that colours icons and
    // wins by coming later; the three-class form outranks it wherever it stands.
    css.rule(cls(m.name) + ", " + icon + ", " + cls(s::listRow) + " " + icon, {{"color", m.onTheme.css()}});
    // The same three selectors under the overlay's class, which makes them one class heavier: 2, 3
    // and 4. All three are needed: with the first alone, an icon in a row inside the overlay would
    // still take the theme's shade from the three-class selector above.
    css.rule(ops + " " + cls(m.name) + ", " + ops + " " + icon + ", " + ops + " " + cls(s::listRow) + " " + icon,
             {{"color", m.onOverlay.css()}});
  }
}

void writeAppBar(CssWriter& css, const KavriTheme& t) {
  const auto& a = t.appBar;
  css.rule(cls(s::appBar),
           {{"background-color", a.background.css()}, {"color", a.foreground.css()}, {"box-shadow", "none"}});
  // GTK does not count padding in `min-height`; as the vertical padding is 0, the row's minimum
  // stays at the theme's 68 pixels.
  css.rule(cls(s::appBarRow), {{"min-height", px(a.height)}, {"padding", "0 8px"}});
  css.rule(cls(s::appBarTitle), plus(text(t, a.title), {{"padding", "0 8px"}}));
  // `writeButtons` later sets a colour for these same buttons. This rule still wins, because the
  // added app bar class makes its selector heavier; without that, the light theme would put brand
  // blue icons on the navy bar.
  css.rule(cls(s::appBar) + " button" + cls(s::iconButton) + ", " + cls(s::appBar) + " button" + cls(s::textButton),
           {{"color", a.foreground.css()}});
}

void writeButtons(CssWriter& css, const KavriTheme& t) {
  const auto& f = t.filledButton;
  const auto& b = t.flatButtons;
  const auto& o = t.outlinedButton;
  // A background image is painted over the background colour, so a gradient from the desktop's
  // theme could hide the fill if it were not switched off. The button kinds below start from this
  // list.
  const Declarations flat{{"background-image", "none"}, {"box-shadow", "none"}, {"text-shadow", "none"}};
  css.rule("button" + cls(s::filled), plus(plus(flat, text(t, f.label)), {{"background-color", f.background.css()},
                                                                          {"color", f.foreground.css()},
                                                                          {"border", "none"},
                                                                          {"border-radius", px(f.radius)},
                                                                          {"min-height", px(f.minHeight)},
                                                                          {"padding", "0 24px"}}));
  // GTK's `shade()` lightens with a factor above 1 and darkens below 1, so hovering brightens the
  // fill slightly and pressing darkens it, whatever colour the theme chose.
  css.rule("button" + cls(s::filled) + ":hover",
           {{"background-color", "shade(" + f.background.css() + ", 1.06)"}, {"background-image", "none"}});
  // Must follow the hover rule: a button being pressed is normally hovered as well, both selectors
  // weigh the same, and the later one decides.
  css.rule("button" + cls(s::filled) + ":active",
           {{"background-color", "shade(" + f.background.css() + ", 0.9)"}, {"background-image", "none"}});
  // The general focus ring is the accent orange, which is also this button's fill in both themes,
  // so the ring turns white here.
  css.rule("button" + cls(s::filled) + ":focus", {{"outline-color", KavriColors::white.withAlpha(80).css()}});
  // Tints of the surface's text colour instead of the button's own, so a disabled button loses its
  // accent and comes out darkish on light surfaces and lightish on dark ones.
  css.rule("button" + cls(s::filled) + ":disabled", {{"background-color", t.scheme.onSurface.withAlpha(12).css()},
                                                     {"background-image", "none"},
                                                     {"color", t.scheme.onSurface.withAlpha(38).css()}});
  // The border adds to `min-height`: in the light theme 52 plus two borders of 1 pixel makes a
  // button at least 54 pixels high.
  css.rule("button" + cls(s::outlined), plus(flat, {{"background-color", "transparent"},
                                                    {"color", o.foreground.css()},
                                                    {"border", border(1, o.border)},
                                                    {"border-radius", px(o.radius)},
                                                    {"min-height", px(o.minHeight)},
                                                    {"padding", "0 24px"}}));
  // Padding adds to the minimum width, so 48 plus 12 on both sides gives at least 72 pixels, even
  // for a very short label.
  css.rule("button" + cls(s::textButton), plus(flat, {{"background-color", "transparent"},
                                                      {"color", b.text.css()},
                                                      {"border", "none"},
                                                      {"border-radius", px(b.radius)},
                                                      {"min-width", px(b.textMinWidth)},
                                                      {"min-height", px(b.textMinHeight)},
                                                      {"padding", "0 12px"}}));
  // One minimum for both directions and no padding give a square of at least 44 pixels around the
  // glyph.
  css.rule("button" + cls(s::iconButton), plus(flat, {{"background-color", "transparent"},
                                                      {"color", b.icon.css()},
                                                      {"border", "none"},
                                                      {"border-radius", px(b.radius)},
                                                      {"min-width", px(b.iconMinSize)},
                                                      {"min-height", px(b.iconMinSize)},
                                                      {"padding", "0"}}));
  // These three kinds have a transparent fill, which `shade()` would leave transparent, so
  // hovering lays a faint tint of the text colour over the surface instead.
  css.rule("button" + cls(s::outlined) + ":hover, button" + cls(s::textButton) + ":hover, button" + cls(s::iconButton) +
               ":hover",
           {{"background-color", t.scheme.onSurface.withAlpha(8).css()}, {"background-image", "none"}});
  // `flat` says there is no shadow and the last entry here gives one. It works because `plus` puts
  // these entries after those of `flat`, and the later declaration of a property holds.
  css.rule("button" + cls(s::fab), plus(flat, {{"background-color", t.fab.background.css()},
                                               {"color", t.fab.foreground.css()},
                                               {"border", "none"},
                                               {"border-radius", px(t.fab.radius)},
                                               {"min-width", px(56)},
                                               {"min-height", px(56)},
                                               {"box-shadow", "0 3px 6px rgba(0,0,0,0.3)"}}));
}

// Styles the widgets that show a choice. The chosen look hangs on `:checked`, a state that GTK
// gives to toggle and radio buttons but not to a plain button, so these classes need a toggling
// widget to show it.
void writeChoices(CssWriter& css, const KavriTheme& t) {
  const auto& c = t.chip;
  const auto& n = t.navigationBar;
  const Declarations flat{{"background-image", "none"}, {"box-shadow", "none"}, {"text-shadow", "none"}};
  css.rule("button" + cls(s::chip), plus(flat, {{"background-color", c.background.css()},
                                                {"color", t.scheme.onSurface.css()},
                                                {"border", border(1, t.scheme.outline)},
                                                {"border-radius", px(c.radius)},
                                                {"min-height", px(32)},
                                                {"padding", "0 12px"},
                                                {"font-weight", weight(c.labelWeight)}}));
  // Only the fill changes; text, border and shape stay as in the rule above. The chosen fill is
  // translucent and replaces the chip's own background, so the surface behind the chip shows
  // through.
  css.rule("button" + cls(s::chip) + ":checked",
           {{"background-color", c.selected.css()}, {"background-image", "none"}});
  // The bar is 74 pixels high (the shell asks for that); these paddings leave room in it
  // for the tallest labels, the Arabic ones, at the largest text scale the bar allows.
  css.rule(cls(s::navBar), {{"background-color", n.background.css()}, {"padding", "4px 0 8px"}});
  css.rule("button" + cls(s::navItem), plus(flat, {{"background-color", "transparent"},
                                                   {"border", "none"},
                                                   {"padding", "2px 0"},
                                                   {"color", n.unselected.css()}}));
  // Keeps the item itself clear when chosen, hovered or pressed, so that the small indicator
  // inside it is the only part that is filled.
  css.rule("button" + cls(s::navItem) + ":checked, button" + cls(s::navItem) + ":hover, button" + cls(s::navItem) +
               ":active",
           {{"background-color", "transparent"}, {"background-image", "none"}, {"box-shadow", "none"}});
  css.rule("button" + cls(s::navItem) + ":checked", {{"color", n.selected.css()}});
  css.rule(cls(s::navIndicator), {{"border-radius", px(16)}, {"padding", "0 10px 2px"}});
  // The choice is a state of the button, so the selector starts there and goes down to the
  // indicator inside it.
  css.rule("button" + cls(s::navItem) + ":checked " + cls(s::navIndicator), {{"background-color", n.indicator.css()}});
  // Two classes outweigh the single one of the general icon rule, so icons here take the bar's 22
  // pixels instead of 20.
  css.rule(cls(s::navItem) + " " + cls(s::icon), {{"font-size", px(n.iconSize)}});
  css.rule(cls(s::navLabel), {{"font-size", px(n.labelSize)}, {"font-weight", weight(n.unselectedWeight)}});
  // The weight has to change on the label itself: the label has its own weight from the rule
  // above, and a rule that matches a widget beats whatever it would inherit from the button.
  css.rule("button" + cls(s::navItem) + ":checked " + cls(s::navLabel), {{"font-weight", weight(n.selectedWeight)}});
  // The transparent bottom border keeps 3 pixels free under tabs that are not chosen, so choosing
  // one only recolours the line and moves no text. `border` has to come before `border-bottom`,
  // since the shorthand would otherwise wipe the line out.
  css.rule("button" + cls(s::tab), plus(flat, {{"background-color", "transparent"},
                                               {"border", "none"},
                                               {"border-bottom", "3px solid transparent"},
                                               {"border-radius", "0"},
                                               {"min-height", px(44)},
                                               {"color", t.scheme.onSurfaceVariant.css()},
                                               {"font-weight", "600"}}));
  css.rule("button" + cls(s::tab) + ":checked, button" + cls(s::tab) + ":hover, button" + cls(s::tab) + ":active",
           {{"background-color", "transparent"}, {"background-image", "none"}, {"box-shadow", "none"}});
  // The text takes the accent's readable shade while the line keeps the plain orange: in the light
  // theme, #B45309 above #F79527.
  css.rule("button" + cls(s::tab) + ":checked",
           {{"color", t.accentText.css()}, {"border-bottom-color", KavriColors::accentOrange.css()}});
  css.rule(cls(s::segmented) + " button" + cls(s::segment), plus(flat, {{"background-color", "transparent"},
                                                                        {"color", t.scheme.onSurface.css()},
                                                                        {"border", border(1, t.scheme.outline)},
                                                                        {"min-height", px(40)}}));
  css.rule(cls(s::segmented) + " button" + cls(s::segment) + ":checked",
           {{"background-color", c.selected.css()}, {"background-image", "none"}, {"box-shadow", "none"}});
  // Corner radii run clockwise from the top left, so this rounds the left side of the row's first
  // button, and the next rule rounds the right side of its last.
  css.rule(cls(s::segmented) + " button" + cls(s::segment) + ":first-child", {{"border-radius", "20px 0 0 20px"}});
  css.rule(cls(s::segmented) + " button" + cls(s::segment) + ":last-child", {{"border-radius", "0 20px 20px 0"}});
}

void writeInputs(CssWriter& css, const KavriTheme& t) {
  const auto& i = t.input;
  // Text entries, dropdowns and date pickers share one look. The last two are drawn by a button
  // inside them; `>` limits the date picker's part to its direct child, leaving deeper buttons
  // alone.
  const std::string fields = "entry, " + cls(s::dropdown) + " button.combo, " + cls(s::datePicker) + " > button";
  css.rule(fields, {{"background-color", i.fill.css()},
                    {"background-image", "none"},
                    {"color", t.scheme.onSurface.css()},
                    {"border", border(i.borderWidth, i.border)},
                    {"border-radius", px(i.radius)},
                    {"box-shadow", "none"},
                    {"min-height", px(48)},
                    {"padding", "0 14px"}});
  // With the theme's widths of 1 and 2 this is 14 - (2 - 1) = 13. The text then starts 2 + 13 = 15
  // pixels from the outer edge, the same as 1 + 14 without focus.
  const int inset = 14 - (i.focusBorderWidth - i.borderWidth);  // the thicker border must not move the text
  css.rule("entry:focus", {{"border", border(i.focusBorderWidth, i.focusBorder)}, {"padding", "0 " + px(inset)}});
  // Weighs the same as `entry:focus` and must stay after it. Since it sets only the colour, a
  // focused entry with an error keeps the thicker focus border but shows it in red.
  css.rule("entry" + cls(s::invalid), {{"border-color", KavriColors::alertRed.css()}});
  css.rule(cls(s::fieldLabel),
           {{"font-size", px(12)}, {"font-weight", "600"}, {"color", t.scheme.onSurfaceVariant.css()}});
  css.rule(cls(s::fieldCounter), {{"font-size", px(12)}, {"color", t.scheme.onSurfaceVariant.css()}});
  css.rule(cls(s::fieldError), {{"font-size", px(12)}, {"color", KavriColors::alertRed.css()}});
  css.rule("switch:checked", {{"background-color", t.scheme.primary.css()}, {"border-color", t.scheme.primary.css()}});
  // `color` paints the mark inside the box, so it takes the colour meant for use on the primary
  // fill.
  css.rule("check:checked, radio:checked", {{"background-color", t.scheme.primary.css()},
                                            {"background-image", "none"},
                                            {"border-color", t.scheme.primary.css()},
                                            {"color", t.scheme.onPrimary.css()}});
}

void writeSurfaces(CssWriter& css, const KavriTheme& t) {
  const auto& k = t.card;
  // No margin of its own: the gaps between cards are left to whatever lays them out.
  css.rule(cls(s::card), {{"background-color", k.fill.css()},
                          {"border", border(1, k.border)},
                          {"border-radius", px(k.radius)},
                          {"box-shadow", "none"},
                          {"margin", "0"},
                          {"padding", px(16)}});
  css.rule(cls(s::scrim), {{"background-color", KavriColors::black.withAlpha(54).css()}});
  // Used for the first two of four radii, which run clockwise from the top left, so the two zeros
  // fall on the bottom corners.
  const std::string top = px(t.sheet.radius);
  css.rule(cls(s::bottomSheet), {{"background-color", t.sheet.background.css()},
                                 {"border-radius", top + " " + top + " 0 0"},
                                 {"padding", "12px 0 0"}});
  // The margin keeps the dialog off the edges of what holds it. Padding comes on top of the
  // minimum width: 280 + 24 + 24 makes it at least 328 pixels wide.
  css.rule(cls(s::alertDialog), {{"background-color", t.dialog.background.css()},
                                 {"border-radius", px(t.dialog.radius)},
                                 {"padding", px(24)},
                                 {"margin", px(24)},
                                 {"min-width", px(280)}});
  css.rule(cls(s::dialogTitle), text(t, t.type.headlineSmall));
  // Completes the rule above and must follow it. `headlineSmall` is not a heading style and weighs
  // 400, so the first rule gives only its size, weight and spacing; this one adds the heading
  // family and raises the weight to 700.
  css.rule(cls(s::dialogTitle), {{"font-family", CssWriter::families(t.fonts.heading)}, {"font-weight", "700"}});
  css.rule(cls(s::dialogMessage), {{"color", t.scheme.onSurfaceVariant.css()}});
  css.rule("popover.background, menu", {{"background-color", t.menu.background.css()}});
  css.rule("popover.background", {{"border-radius", px(t.menu.radius)}});
  const auto& b = t.snackBar;
  css.rule(cls(s::snackBar), {{"background-color", b.background.css()},
                              {"color", b.foreground.css()},
                              {"border-radius", px(b.radius)},
                              {"padding", "4px 12px"},
                              {"margin", px(12)},
                              {"min-height", px(48)},
                              {"box-shadow", "0 3px 8px rgba(0,0,0,0.3)"}});
  // Outweighs the general text button rule through the added snack bar class. Without it the
  // action would take the page's button colour, which in the light theme is brand blue on navy.
  css.rule(cls(s::snackBar) + " button" + cls(s::textButton), {{"color", b.action.css()}});
  // An error reads on red in both themes.
  css.rule(cls(s::snackBar) + cls(s::snackBarError), {{"background-color", "#DC3545"}, {"color", "#FFFFFF"}});
}

void writeRows(CssWriter& css, const KavriTheme& t) {
  const auto& r = t.listRow;
  // Lets the page or card behind the list show through, as the desktop's theme may give lists a
  // fill of their own.
  css.rule("list" + cls(s::rowList), {{"background-color", "transparent"}});
  css.rule("row" + cls(s::listRow), {{"padding", "8px 16px"}, {"min-height", px(56)}});
  css.rule("row" + cls(s::listRow) + ":hover", {{"background-color", t.scheme.onSurface.withAlpha(5).css()}});
  css.rule(cls(s::listRowTitle), plus(text(t, r.title), {{"color", r.titleColor.css()}}));
  css.rule(cls(s::listRowSubtitle), plus(text(t, r.subtitle), {{"color", r.subtitleColor.css()}}));
  // Matches icons at any depth in the row, including one inside a button there, which takes this
  // colour instead of inheriting the button's. Icons with a meaning class are recoloured by the
  // rules written last.
  css.rule(cls(s::listRow) + " " + cls(s::icon), {{"color", r.icon.css()}});
  css.rule(cls(s::switchRow), {{"padding", "8px 0"}});
}

void writeIndicators(CssWriter& css, const KavriTheme& t) {
  const auto& p = t.progress;
  // The track and the bar on it get the same minimum height, so the bar covers the track's full
  // thickness. A radius far above half the height simply gives round ends.
  css.rule(
      "progressbar trough",
      {{"background-color", p.track.css()}, {"border", "none"}, {"border-radius", "999px"}, {"min-height", px(4)}});
  css.rule("progressbar progress",
           {{"background-color", p.bar.css()}, {"border", "none"}, {"border-radius", "999px"}, {"min-height", px(4)}});
  css.rule("spinner", {{"color", p.bar.css()}});
  // The thickness is set in both directions because one rule serves vertical and horizontal
  // scrollbars.
  css.rule("scrollbar slider", {{"min-width", px(t.scrollbar.thickness)},
                                {"min-height", px(t.scrollbar.thickness)},
                                {"border-radius", "999px"},
                                {"border", "none"},
                                {"background-color", t.scrollbar.thumb.css()}});
  // Family and weight are spelled out because a badge may sit inside a button, whose heading font
  // it would otherwise inherit. With the padding, even a single digit gets 16 + 4 + 4 = 24 pixels
  // of width.
  css.rule(cls(s::badge), {{"background-color", KavriColors::alertRed.css()},
                           {"color", KavriColors::white.css()},
                           {"border-radius", "999px"},
                           {"min-width", px(16)},
                           {"min-height", px(16)},
                           {"padding", "0 4px"},
                           {"font-family", CssWriter::families(t.fonts.body)},
                           {"font-size", px(11)},
                           {"font-weight", "700"}});
  // As heavy as the general icon rule and written after it, so a widget with both classes gets 48
  // pixels, not 20.
  css.rule(cls(s::stateIcon), {{"font-size", px(48)}, {"color", t.scheme.onSurfaceVariant.css()}});
  css.rule(cls(s::errorState) + " " + cls(s::stateIcon), {{"color", KavriColors::alertRed.css()}});
  css.rule(cls(s::stateTitle),
           {{"font-family", CssWriter::families(t.fonts.heading)}, {"font-size", px(18)}, {"font-weight", "700"}});
  css.rule(cls(s::stateMessage), {{"color", t.scheme.onSurfaceVariant.css()}});
}

}  // namespace

// Builds the whole sheet afresh from `theme` at each call and keeps no state, so a changed theme
// shows only once the new text is applied.
std::string kavriThemeCss(const KavriTheme& theme) {
  CssWriter css;
  writePage(css, theme);
  writeTypeScale(css, theme);
  writeAppBar(css, theme);
  writeButtons(css, theme);
  writeChoices(css, theme);
  writeInputs(css, theme);
  writeSurfaces(css, theme);
  writeRows(css, theme);
  writeIndicators(css, theme);
  // A writer of its own, because the overlay's rules arrive as finished text and the meaning
  // colours have to come after them. Written into `css`, they would stand before the overlay and
  // lose to its icon colours of equal weight.
  CssWriter meanings;
  writeMeaningColours(meanings, theme);
  return css.text() + OpsDark::values().css(theme) + meanings.text();
}

}  // namespace app
