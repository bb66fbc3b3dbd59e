// A small screen built from the component kit in the dark theme, to look at by eye:
//   ui_kit_demo [--rtl] [--light] [--sheet] [--dialog] [--screenshot=FILE]
// With --screenshot it saves the window as PNG once drawn and quits.
#include <components/theme/kavri_theme.h>
#include <components/theme/ops_dark.h>
#include <gtkmm.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/bundled_fonts.h>
#include <ui/card.h>
#include <ui/chip.h>
#include <ui/date_picker.h>
#include <ui/dropdown.h>
#include <ui/error_state.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/navigation_bar.h>
#include <ui/number_field.h>
#include <ui/progress_line.h>
#include <ui/row_list.h>
#include <ui/screen_style_sheet.h>
#include <ui/segmented_choice.h>
#include <ui/style_class.h>
#include <ui/switch_row.h>
#include <ui/text_field.h>
#include <ui/ui_error.h>
#include <ui/window_host.h>

#include <iostream>
#include <string>

namespace {

namespace lucide = fw::ui::lucide;

// What the command line asks for. An empty screenshot path means none is taken and the window
// stays until it is closed.
struct Options {
  bool rtl = false, light = false, sheet = false, dialog = false;
  std::string screenshot;
};

// Starts at 1 to skip the program's name. An argument it does not know is passed over without a
// message, and if the screenshot is given twice the last one counts.
Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The prefix "--screenshot=" has 13 characters, so "--screenshot=a.png" leaves "a.png". With
    // nothing after the equals sign the path is empty, which is the same as not asking.
    if (arg == "--rtl") o.rtl = true;
    else if (arg == "--light") o.light = true;
    else if (arg == "--sheet") o.sheet = true;
    else if (arg == "--dialog") o.dialog = true;
    else if (arg.starts_with("--screenshot=")) o.screenshot = arg.substr(13);
  }
  return o;
}

// The words of the screen in one language. The tables below fill it by position, so a new member
// needs its text at the same place in both of them: a text left out in the middle shifts those
// after it, and one left out at the end becomes a null pointer. The pointers refer to string
// literals, which live as long as the program.
struct Texts {
  const char *title, *back, *search, *vehicles, *plate, *plateHint, *plateError, *load, *kind, *day, *week, *live,
      *stale, *notify, *notifySub, *due, *ok, *pick, *save, *cancel, *map, *fleet, *alerts, *saved, *undo, *sheetTitle,
      *close, *failTitle, *failText, *retry, *truck1, *truck1Sub, *truck2, *truck2Sub;
};

const Texts english{"Fleet", "Back", "Search", "Vehicles", "Plate number", "e.g. 12345-116-16", "Already in use",
                    "Load (t)", "Kind", "Day", "Week", "Live", "Stale", "Notifications", "Alerts and missions",
                    "Inspection due", "OK", "Pick a date", "Save", "Cancel", "Map", "Fleet", "Alerts",
                    "Vehicle saved", "Undo", "Vehicle details", "Close", "Could not load live data",
                    "Check connection and retry.", "Retry", "Truck 12 · Mixer", "Live · Oran depot",
                    "Truck 31 · Pump", "Stale — last known 08:12"};
const Texts arabic{"الأسطول", "رجوع", "بحث", "المركبات", "رقم اللوحة", "مثال 12345-116-16", "مستخدم بالفعل",
                   "الحمولة (طن)", "النوع", "يوم", "أسبوع", "مباشر", "قديم", "الإشعارات", "التنبيهات والمهام",
                   "موعد الفحص", "موافق", "اختر تاريخا", "حفظ", "إلغاء", "الخريطة", "الأسطول", "التنبيهات",
                   "تم حفظ المركبة", "تراجع", "تفاصيل المركبة", "إغلاق", "تعذر تحميل البيانات المباشرة",
                   "تحقق من الاتصال وأعد المحاولة.", "إعادة المحاولة", "الشاحنة 12 · خلاطة",
                   "مباشر · مستودع وهران", "الشاحنة 31 · مضخة", "قديم — آخر موقع 08:12"};

// The demo screen: everything is a member, built once.
class DemoScreen : public Gtk::Box {
 public:
  // Builds the screen from top to bottom: the app bar, a scrolling middle part with heading,
  // vehicle list, form and buttons, and the navigation bar. Only the middle part is packed to
  // expand, so the two bars keep their height and it takes the rest. The texts are read here and
  // the reference to them is not stored.
  DemoScreen(const Texts& t)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
        bar_("demo-bar", t.title, t.back),
        search_(lucide::search, t.search),
        bell_(lucide::bell, t.alerts),
        list_("demo-rows"),
        row1_("row-12", t.truck1, t.truck1Sub),
        row2_("row-31", t.truck2, t.truck2Sub),
        icon1_(lucide::truck),
        icon2_(lucide::truck),
        chevron1_(lucide::chevronRight),
        chevron2_(lucide::chevronRight),
        plate_("plate", t.plate),
        load_("load", t.load),
        kind_("kind", t.kind),
        period_("period"),
        liveChip_(t.live, lucide::radio),
        staleChip_(t.stale, lucide::clock),
        notify_("notify", t.notify, t.notifySub),
        due_("due", t.due, t.ok, t.pick),
        save_(t.save, fw::ui::ActionButton::Kind::filled, lucide::check),
        cancel_(t.cancel, fw::ui::ActionButton::Kind::outlined),
        nav_("nav") {
    bar_.showBack(true);
    bar_.addAction(search_);
    bar_.addAction(bell_);
    pack_start(bar_, Gtk::PACK_SHRINK);

    // No sideways scrolling, so the content has to fit the width of the window; a vertical
    // scrollbar comes when the content is too tall.
    scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    content_.set_border_width(16);
    content_.set_spacing(12);

    heading_.set_text(t.vehicles);
    // Zero puts the text at the start of the line: GTK mirrors a label's alignment in
    // right-to-left text, so the Arabic heading stands on the right.
    heading_.set_xalign(0.0f);
    heading_.get_style_context()->add_class(fw::ui::style::titleLarge);
    content_.pack_start(heading_, Gtk::PACK_SHRINK);

    // Both rows use the same truck icon; the style class alone tells the live vehicle from the
    // stale one.
    icon1_.get_style_context()->add_class(fw::ui::style::live);
    icon2_.get_style_context()->add_class(fw::ui::style::stale);
    row1_.setLeading(icon1_);
    row1_.setTrailing(chevron1_);
    row2_.setLeading(icon2_);
    row2_.setTrailing(chevron2_);
    list_.append(row1_);
    list_.append(row2_);
    listCard_.pack_start(list_, Gtk::PACK_SHRINK);
    content_.pack_start(listCard_, Gtk::PACK_SHRINK);

    plate_.setHint(t.plateHint);
    plate_.setMaxLength(20);
    plate_.setText("12345-116-16");
    // Set after the text, so that the field is seen with a value and its error line together.
    plate_.setError(t.plateError);
    load_.setText("12,5");
    kind_.addOption("mixer", "Mixer");
    kind_.addOption("pump", "Pump");
    kind_.setSelected("mixer");
    period_.addOption("period-day", t.day);
    period_.addOption("period-week", t.week);
    liveChip_.setSelected(true);
    chips_.pack_start(liveChip_, Gtk::PACK_SHRINK);
    chips_.pack_start(staleChip_, Gtk::PACK_SHRINK);
    due_.setDate(Glib::Date(14, Glib::Date::MARCH, 2025));
    progress_.setFraction(0.62);
    // The list's type is spelled out because the pointers are of different widget classes, from
    // which no common type would be deduced. The order here is the order in the form.
    for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&plate_, &load_, &kind_, &period_, &chips_, &notify_, &due_, &progress_})
      formCard_.pack_start(*w, Gtk::PACK_SHRINK);
    content_.pack_start(formCard_, Gtk::PACK_SHRINK);
    buttons_.pack_start(save_, Gtk::PACK_EXPAND_WIDGET);
    buttons_.pack_start(cancel_, Gtk::PACK_EXPAND_WIDGET);
    buttons_.set_homogeneous(true);
    content_.pack_start(buttons_, Gtk::PACK_SHRINK);
    scroller_.add(content_);
    pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);

    nav_.addItem("nav-map", lucide::map, t.map);
    nav_.addItem("nav-fleet", lucide::truck, t.fleet);
    nav_.addItem("nav-alerts", lucide::bell, t.alerts);
    // Items are named by number here, so these calls come after the items have been added.
    nav_.select(1);
    nav_.setBadge(2, 120);
    pack_start(nav_, Gtk::PACK_SHRINK);
    // Comes last so that it reaches the children packed above. The box itself is shown by
    // show_all() on the window in main.
    show_all_children();
  }

 private:
  // The widgets are plain members and not managed ones, so this object owns them: they are
  // destroyed with it, before its Gtk::Box base.
  fw::ui::AppBar bar_;
  fw::ui::IconButton search_, bell_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box content_{Gtk::ORIENTATION_VERTICAL};
  Gtk::Label heading_;
  fw::ui::Card listCard_;
  fw::ui::RowList list_;
  fw::ui::ListRow row1_, row2_;
  fw::ui::Icon icon1_, icon2_, chevron1_, chevron2_;
  fw::ui::Card formCard_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::TextField plate_;
  fw::ui::NumberField load_;
  fw::ui::Dropdown kind_;
  fw::ui::SegmentedChoice period_;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Chip liveChip_, staleChip_;
  fw::ui::SwitchRow notify_;
  fw::ui::DatePicker due_;
  fw::ui::ProgressLine progress_;
  Gtk::Box buttons_{Gtk::ORIENTATION_HORIZONTAL, 12};
  fw::ui::ActionButton save_, cancel_;
  fw::ui::NavigationBar nav_;
};

// Builds the content of the bottom sheet from managed widgets, each owned by the container it is
// packed into. The box returned has no parent yet, so the caller must put it into a container, as
// main does through openSheet().
Gtk::Widget& sheetContent(const Texts& t) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  box->set_border_width(16);
  auto* title = Gtk::make_managed<Gtk::Label>(t.sheetTitle);
  title->set_xalign(0.0f);
  title->get_style_context()->add_class(fw::ui::style::titleLarge);
  auto* card = Gtk::make_managed<fw::ui::Card>();
  auto* field = Gtk::make_managed<fw::ui::TextField>("sheet-plate", t.plate);
  field->setText("12345-116-16");
  card->pack_start(*field, Gtk::PACK_SHRINK);
  auto* state = Gtk::make_managed<fw::ui::ErrorState>("sheet-error", lucide::cloudOff, t.failTitle, t.failText, t.retry);
  auto* close = Gtk::make_managed<fw::ui::ActionButton>(t.close, fw::ui::ActionButton::Kind::text);
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{title, card, state, close}) box->pack_start(*w, Gtk::PACK_SHRINK);
  app::opsDark(*box);
  return *box;
}

}  // namespace

// Order matters here: the application is registered first, then fonts, text direction and theme
// are set, and only then are widgets made. The options are read by parse() alone and are not
// handed to run(), so GTK does not see them.
int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  // Non-unique, so that several demos can run side by side, say one light and one dark, instead of
  // a second start being passed to the first.
  auto application = Gtk::Application::create("org.tolbrenn.UiKitDemo", Gio::APPLICATION_NON_UNIQUE);
  // Registering runs the application's startup, which initialises GTK; the widgets below are built
  // before run() and need that.
  application->register_application();
  // A failure to load the fonts is reported and the demo goes on with those the system has.
  try {
    fw::ui::loadBundledFonts(TOLBRENN_TEST_BUNDLE_DATA);
  } catch (const fw::ui::UiError& error) {
    std::cerr << "fonts: " << error.what() << "\n";
  }
  if (options.rtl) Gtk::Widget::set_default_direction(Gtk::TEXT_DIR_RTL);
  const Texts& texts = options.rtl ? arabic : english;
  // Kept in main until the end because the rules leave the screen when the sheet is destroyed.
  fw::ui::ScreenStyleSheet sheet;
  (options.light ? app::KavriTheme::light() : app::KavriTheme::dark()).installOn(sheet);

  Gtk::Window window;
  window.set_title("Kit demo");
  window.set_default_size(460, 860);
  fw::ui::WindowHost host;
  // Declared after the window and the host, so it is destroyed before them.
  DemoScreen screen(texts);
  host.setContent(screen);
  window.add(host);
  window.show_all();
  host.snackBars().set_margin_bottom(84);  // float above the navigation bar
  // Ten minutes keep the message in view while someone looks, and well past the moment of the
  // screenshot. The action does nothing but gives the bar its button.
  host.snackBars().showMessage(texts.saved, texts.undo, [] {}, std::chrono::minutes(10));
  // Sheet and dialog can be asked for together; the dialog then opens second.
  if (options.sheet) host.openSheet(sheetContent(texts));
  if (options.dialog) {
    auto& dialog = host.openDialog("demo-dialog", texts.notify, texts.failText);
    dialog.addButton("cancel", texts.cancel);
    dialog.addButton("ok", texts.ok, fw::ui::ActionButton::Kind::filled);
  }

  int status = 0;
  sigc::connection shot;
  if (!options.screenshot.empty()) {
    // Waits 800 ms in the main loop, so that the window has been drawn and opening animations have
    // had time to run. The lambda refers to locals of main, which outlive run().
    shot = Glib::signal_timeout().connect(
        [&] {
          // Copies what the window's own GDK window shows, from its top left corner; that window
          // exists because show_all() ran earlier.
          auto pixbuf = Gdk::Pixbuf::create(window.get_window(), 0, 0, window.get_width(), window.get_height());
          try {
            pixbuf->save(options.screenshot, "png");
          } catch (const Glib::Error& error) {
            std::cerr << "screenshot: " << error.what() << "\n";
            // A failed save is kept for the exit code, and the window is hidden all the same so
            // that the program still ends.
            status = 1;
          }
          // Hiding the window given to run() makes run() return; returning false then ends the
          // timeout after this one call.
          window.hide();
          return false;
        },
        800);
  }
  application->run(window);
  return status;
}
