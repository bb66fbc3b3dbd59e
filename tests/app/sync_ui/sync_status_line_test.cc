// The status line that the banner and the synchronisation screen share, in the three
// languages, and the clock and calendar texts around it.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "features/sync/sync_status_line.h"
#include "features/sync/sync_time_text.h"

namespace {

// Built in the machine's local zone with zero seconds, so the hour and minute passed in are the
// ones the texts should show, whatever zone the tests run in.
Glib::DateTime at(int year, int month, int day, int hour, int minute) {
  return Glib::DateTime::create_local(year, month, day, hour, minute, 0);
}

// A status with the given offline flag and counts (pending, held, conflicts).
app::SyncStatus status(bool offline, std::int64_t pending, std::int64_t held, std::int64_t conflicts,
                       std::optional<Glib::DateTime> lastSyncedAt = std::nullopt) {
  // Fields not named here, lastError among them, keep the value of a default status. Designated
  // initialisers follow the declaration order of the fields, so conflicts comes before held here
  // although the parameters run the other way; both are plain integers, and a swap in a call would
  // still compile.
  return app::SyncStatus{}.copyWith(
      {.lastSyncedAt = lastSyncedAt, .pending = pending, .conflicts = conflicts, .held = held, .offline = offline});
}

// One row of a table: a status, a language code and the exact line expected from them. An empty
// optional in line means that no line is given at all, which is not equal to an empty string.
struct LineCase {
  const char* what;
  app::SyncStatus status;
  const char* language;
  std::optional<std::string> line;
};

}  // namespace

// "Synced" is said only when nothing waits to be sent; otherwise the time is the last run's.
TEST(SyncStatusLine, PartsInOrderJoinedWithAMiddleDotAndTheTimeOnlyWhenSomethingApplies) {
  const auto t = at(2026, 12, 31, 14, 5);
  // The counts read pending, held, conflicts. Either of the first two turns the time into "Last
  // synced": held 1 with pending 0 does so. A conflict alone does not, as the last Arabic row
  // shows with its plain "synced" wording. A time with no other part gives no line.
  const std::vector<LineCase> cases = {
      {"nothing at all", status(false, 0, 0, 0), "en", std::nullopt},
      {"a last time alone", status(false, 0, 0, 0, t), "en", std::nullopt},
      {"a last time alone, fr", status(false, 0, 0, 0, t), "fr", std::nullopt},
      {"offline alone", status(true, 0, 0, 0), "en", "Offline — your changes are kept on this phone"},
      {"offline with a time", status(true, 0, 0, 0, t), "en",
       "Offline — your changes are kept on this phone · Synced 14:05"},
      {"waiting", status(false, 3, 0, 0), "en", "3 waiting to send"},
      {"refused", status(false, 0, 2, 0), "en", "2 waiting on a record the server refused"},
      {"to review", status(false, 0, 0, 1), "en", "1 to review"},
      {"waiting and to review with a time", status(false, 3, 0, 1, t), "en",
       "3 waiting to send · 1 to review · Last synced 14:05"},
      {"held with a time", status(false, 0, 1, 0, t), "en",
       "1 waiting on a record the server refused · Last synced 14:05"},
      {"all four", status(true, 4, 1, 2, t), "en",
       "Offline — your changes are kept on this phone · 4 waiting to send · 1 waiting on a record the server refused · "
       "2 to review · Last synced 14:05"},
      {"all four, fr", status(true, 4, 1, 2, t), "fr",
       "Hors ligne — vos modifications sont conservées sur ce téléphone · 4 en attente d’envoi · 1 en attente d’un "
       "enregistrement refusé par le serveur · 2 à vérifier · Dernière synchronisation 14:05"},
      {"waiting, fr", status(false, 3, 0, 0), "fr", "3 en attente d’envoi"},
      {"all four, ar", status(true, 4, 1, 2, t), "ar",
       "غير متصل — تُحفظ تغييراتك على هذا الهاتف · 4 في انتظار الإرسال · 1 في انتظار سجل رفضه الخادم · 2 للمراجعة · "
       "آخر مزامنة 14:05"},
      {"to review with a time, ar", status(false, 0, 0, 1, t), "ar", "1 للمراجعة · تمت المزامنة 14:05"},
  };
  // Both sides are optionals, so a missing line and a wrong line fail alike. The row's name tells
  // which case failed, and the loop goes on to the remaining rows.
  for (const auto& c : cases) EXPECT_EQ(app::syncStatusLine(c.status, c.language), c.line) << c.what;
}

// A run that was answered and failed (a refusal, a page that is not one, the store) is a
// part of its own, second after offline; offline already tells why a run brought nothing.
TEST(SyncStatusLine, AFailedRunIsSaidUnlessOffline) {
  const auto t = at(2026, 12, 31, 14, 5);
  // Takes the status by value and sets only the error, so the counts, the time and the offline
  // flag given to status() stay as they were.
  auto failed = [](app::SyncStatus s, const char* error) { return s.copyWith({.lastError = std::string(error)}); };
  // The error code does not show in the text: "invalid_response" and "503" give the same sentence.
  // A failure is enough to bring out the time, yet leaves it as "Synced", since only waiting or
  // held changes make it "Last synced".
  const std::vector<LineCase> cases = {
      {"an invalid answer alone", failed(status(false, 0, 0, 0), "invalid_response"), "en",
       "The last synchronisation failed"},
      {"a refusal with a time", failed(status(false, 0, 0, 0, t), "503"), "en",
       "The last synchronisation failed · Synced 14:05"},
      {"offline", failed(status(true, 0, 0, 0), "network"), "en", "Offline — your changes are kept on this phone"},
      {"before the counts, fr", failed(status(false, 3, 0, 1), "local_store"), "fr",
       "La dernière synchronisation a échoué · 3 en attente d’envoi · 1 à vérifier"},
      {"alone, ar", failed(status(false, 0, 0, 0), "invalid_response"), "ar", "فشلت آخر مزامنة"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::syncStatusLine(c.status, c.language), c.line) << c.what;
}

TEST(SyncStatusLine, TheClockIsTwentyFourHourWithTwoDigitsInEveryLanguage) {
  const struct {
    Glib::DateTime time;
    // Midnight must read 00 rather than 12 or 24, 9:07 needs a leading zero in both halves, and
    // 23:59 rules out a twelve-hour clock.
    const char* clock;
  } cases[] = {{at(2026, 1, 2, 0, 0), "00:00"}, {at(2026, 1, 2, 9, 7), "09:07"}, {at(2026, 1, 2, 23, 59), "23:59"}};
  for (const auto& c : cases) {
    EXPECT_EQ(app::hourMinuteText(c.time), c.clock);
    for (const char* language : {"en", "fr", "ar"}) {
      // One pending change is needed, because a time on its own gives no line. If the line is
      // missing after all, value_or turns it into an empty text that fails the check below instead
      // of throwing.
      const std::string line = app::syncStatusLine(status(false, 1, 0, 0, c.time), language).value_or("");
      // The leading space makes the clock a whole word at the very end, so an extra digit before
      // it would fail.
      EXPECT_TRUE(line.ends_with(std::string(" ") + c.clock)) << language << ": " << line;
    }
  }
}

TEST(SyncStatusLine, TheLastSynchronisationDateIsAbbreviatedWithItsYear) {
  const auto t = at(2026, 12, 31, 14, 5);
  EXPECT_EQ(app::dateHourMinuteText(t, "en"), "Dec 31, 2026 14:05");
  EXPECT_EQ(app::dateHourMinuteText(t, "fr"), "31 déc. 2026 14:05");
  EXPECT_EQ(app::dateHourMinuteText(t, "ar"), "31 ديسمبر 2026 14:05");
  // The day is not padded while the hour is: 3 February at 8:00 gives "3" and "08:00".
  EXPECT_EQ(app::dateHourMinuteText(at(2027, 2, 3, 8, 0), "fr"), "3 févr. 2027 08:00");
  EXPECT_EQ(app::dateHourMinuteText(t, "de"), "Dec 31, 2026 14:05") << "any other code reads as English";
}

TEST(SyncStatusLine, TheProcessLocaleChangesNothing) {
  // Called with a null locale, setlocale only reports the current one. The result is copied into a
  // string because a later setlocale call may overwrite the buffer it points to.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // French where the system has it, else whatever locale it has beside "C".
  if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) std::setlocale(LC_ALL, "C.UTF-8");
  const auto t = at(2026, 3, 5, 7, 30);
  // Four digits, so that a grouping separator taken from the locale would show up in the number.
  EXPECT_EQ(app::syncStatusLine(status(false, 1234, 0, 0, t), "en"), "1234 waiting to send · Last synced 07:30");
  EXPECT_EQ(app::dateHourMinuteText(t, "en"), "Mar 5, 2026 07:30");
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one. The EXPECT checks above do not return early, so this line is reached even when they fail.
  std::setlocale(LC_ALL, saved.c_str());
}
