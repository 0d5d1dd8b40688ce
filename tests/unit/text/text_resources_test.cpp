// The text resource reader over real files: lazy indexing, section and line
// lookup, the line cache, reopening, the retry prompt and bad input.
#include <cstring>
#include <string>

#include "platform/posix/dos_posix.h"
#include "screen/windows.h"
#include "text_fixture.h"

namespace {

// Each section has one body line, and a lone "#" closes the last one. A count of 2 gives the lines
// "#K0", "text", "#K1", "text" and "#".
std::string numbered_sections(int count, const char* body = "text") {
  std::string out;
  for (int i = 0; i < count; ++i) out += "#K" + std::to_string(i) + "\r\n" + body + "\r\n";
  return out + "#\r\n";
}

// Copies the answer into a string of its own, so a comparison does not depend on how long the
// returned text stays valid.
std::string line_of(const char* key, int16_t n) { return text_line_n(key, n); }

}  // namespace

using TextIndex = TextFixture;

TEST_F(TextIndex, FirstKeyIsFoundAfterIndexingOneLine) {
  open(crlf({"#first", "one", "two", "#second", "three", "#"}));
  EXPECT_EQ(text_index_state(), IndexPhase::indexing);
  EXPECT_EQ(handler_stack().handler_count, 1) << "the idle indexer is installed";
  ASSERT_NE(find_section("first"), nullptr);
  // The count stays at 1 although the file has a second section, because the lookup stops reading
  // as soon as its key turns up.
  EXPECT_EQ(text_index_count(), 1);
  EXPECT_EQ(line_of("first", 1), "two");
  EXPECT_EQ(text_resources().pause, 2);
}

TEST_F(TextIndex, MissingKeyReadsTheRestOnceAndIsFatalOnlyWhereRequired) {
  open(crlf({"#a", "x", "#b", "y", "#"}));
  EXPECT_EQ(find_section("zz"), nullptr);
  EXPECT_EQ(text_index_state(), IndexPhase::indexed);
  EXPECT_EQ(text_index_count(), 2);
  // The second lookup finds the index complete and reads nothing more.
  const long before = text_resources().ftex->tell();
  EXPECT_EQ(find_section("zz"), nullptr);
  EXPECT_EQ(text_resources().ftex->tell(), before);
  EXPECT_NE(find_section("b"), nullptr);
  // The unary plus turns each lambda into a plain function pointer. Without it the two lambdas
  // would have different types and could not share one initializer list.
  for (auto lookup : {+[] { text_line("zz"); }, +[] {
         int16_t w, c;
         measure_section("zz", w, c);
       }}) {
    // The fatal exit happens in a child process, so this process goes on to the next lookup with
    // its state unchanged.
    EXPECT_EXIT(
        {
          stdout_to_stderr();
          lookup();
        },
        testing::ExitedWithCode(1), "\\*Error: nothing gtex or ftex null\\.");
  }
}

TEST_F(TextIndex, LoneHashEndsASectionWithoutStartingOne) {
  open(crlf({"#list", "alpha", "`eb`Zeta gamma", "#", "#", "after", "#next", "n", "#"}));
  int16_t width = -1, count = -1;
  measure_section("list", width, count);
  EXPECT_EQ(count, 2);
  // "Zeta gamma" has ten characters and "alpha" five; the four characters of "`eb`" are not
  // counted.
  EXPECT_EQ(width, 10) << "attribute codes take no room";
  index_all();
  // Only "list" and "next" count. The line "after" follows a lone "#" and so belongs to no
  // section.
  EXPECT_EQ(text_index_count(), 2);
  EXPECT_EQ(line_of("list", 2), "#") << "line-by-line readers stop at the lone #";
  EXPECT_EQ(line_of("next", 1), "#");
}

TEST_F(TextIndex, EarlierOfTwoEqualKeysIsAlwaysFound) {
  open(crlf({"#dup", "first", "#dup", "second", "#"}));
  EXPECT_EQ(line_of("dup", 0), "first");
  // Until now the first header was the only one indexed. With both in the index, the lookup has
  // two matches to choose from and must still answer from the earlier one.
  index_all();
  EXPECT_EQ(text_index_count(), 2);
  cached_line(nullptr, 0, 0);
  EXPECT_EQ(line_of("dup", 0), "first");
}

// The boundary lies between positions 12 and 13. Moving K13 to the front shifts positions 0 to 12
// down by one, so K0 lands at 1 and K12 at 13, while K14 keeps its place.
TEST_F(TextIndex, LateMatchesMoveToTheFrontEarlyOnesStay) {
  open(numbered_sections(20));
  index_all();
  ASSERT_NE(find_section("K12"), nullptr);
  EXPECT_STREQ(text_resources().gtex_index[12].key, "K12") << "position 12 stays";
  ASSERT_NE(find_section("K13"), nullptr);
  EXPECT_STREQ(text_resources().gtex_index[0].key, "K13");
  EXPECT_STREQ(text_resources().gtex_index[1].key, "K0");
  EXPECT_STREQ(text_resources().gtex_index[13].key, "K12");
  EXPECT_STREQ(text_resources().gtex_index[14].key, "K14");
  // Positions travel with their keys.
  EXPECT_EQ(line_of("K13", 0), "text");
  // Only the index is reordered, not the file: the line after the text of K12 is still the header
  // that follows it on disk.
  EXPECT_EQ(line_of("K12", 1), "#K13");
}

// Looks up keys while the index grows and again once it is complete, then reopens the file to show
// that a large index can be dropped and built again.
TEST_F(TextIndex, TheIndexGrowsWithTheFileBeyondItsStartUpSize) {
  open(numbered_sections(12000, "body"));
  EXPECT_EQ(line_of("K700", 0), "body") << "found while the index grows";
  index_all();
  EXPECT_EQ(text_index_count(), 12000);
  EXPECT_EQ(line_of("K0", 0), "body");
  EXPECT_EQ(line_of("K11999", 0), "body");
  EXPECT_EQ(line_of("K11999", 1), "#");
  EXPECT_STREQ(text_resources().gtex_index[0].key, "K11999") << "a late match moves to the front";
  EXPECT_EQ(find_section("K12000"), nullptr);
  // After the shell the index is built anew, from the start.
  open_text_resources();
  EXPECT_EQ(line_of("K6000", 0), "body");
  // Keys count from K0, so reaching K6000 takes 6001 entries, and nothing after it has been read
  // yet.
  EXPECT_EQ(text_index_count(), 6001);
}

// The fixed clock makes the pause testable: it drops by one only when a pass sees a new second, so
// repeated passes within one second change nothing.
TEST_F(TextIndex, IdleIndexerPausesTwoSecondsAfterKeysAndLookupsThenIndexesLineByLine) {
  open(crlf({"#a", "1", "#b", "2", "#"}));
  fake.clock.fixed_seconds = 10;
  fake.keyboard.press('k');
  ASSERT_EQ(read_key(), 'k');   // the editor took a key
  auto pass = [] { text_index_idle(); };   // the indexer's slot 0 is the running one
  pass();   // a new second: 2 -> 1
  pass();   // the same second: nothing
  EXPECT_EQ(text_resources().pause, 1);
  EXPECT_EQ(text_index_count(), 0);
  fake.clock.fixed_seconds = 11;
  // The pass that brings the pause to zero does no indexing itself; the first line is read one
  // pass later.
  pass();   // 1 -> 0, still nothing indexed in this pass
  EXPECT_EQ(text_index_count(), 0);
  pass();   // one line
  EXPECT_EQ(text_index_count(), 1);
  fake.keyboard.press('x');
  pass();   // a waiting key holds indexing back again
  EXPECT_GT(text_resources().pause, 0);
  EXPECT_EQ(text_index_count(), 1);
  // The test never reads the 'x', so it has to be removed by hand. Left waiting, it would hold
  // back the passes below as well.
  fake.keyboard.buffer.clear();
  fake.clock.fixed_seconds = 12;   // the pause runs out
  // Four lines remain after "#a", at one line a pass, so ten passes leave room for the end of the
  // pause and the end of the file.
  for (int i = 0; i < 10; ++i) pass();
  EXPECT_EQ(text_index_state(), IndexPhase::indexed);
  EXPECT_EQ(text_index_count(), 2);
  EXPECT_EQ(handler_stack().handler_count, 0) << "the indexer removes itself when done";
}

// The indexer must notice a key that was already read between two passes. Looking only at the
// waiting keys would miss it, since the buffer is empty by then.
TEST_F(TextIndex, AKeyTakenSinceTheLastIdlePassHoldsIndexingBack) {
  open(crlf({"#a", "#b", "#"}));
  fake.clock.fixed_seconds = 10;
  text_index_idle();
  EXPECT_EQ(text_index_count(), 1) << "nothing to wait for: a line is indexed";
  fake.keyboard.press('k');
  ASSERT_EQ(read_key(), 'k');
  EXPECT_TRUE(fake.keyboard.buffer.empty()) << "no key waits: only the taken one can hold it back";
  text_index_idle();
  EXPECT_EQ(text_index_count(), 1);
  EXPECT_GT(text_resources().pause, 0);
}

TEST_F(TextIndex, ReopeningRebuildsTheIndexAndReinstallsTheIndexer) {
  open(crlf({"#a", "old", "#"}));
  EXPECT_EQ(line_of("a", 0), "old");
  open_text_resources();   // while indexing: the indexer is still installed
  // Reopening must not install the indexer a second time while the first one is still there.
  EXPECT_EQ(handler_stack().handler_count, 1);
  index_all();
  handler_stack_reset();   // the indexer has removed itself
  // The DOS shell closes the stream; the file may change meanwhile.
  close_text_resources();
  EXPECT_EQ(text_resources().ftex, nullptr);
  EXPECT_EQ(find_section("a"), nullptr) << "no stream, no lookup";
  // The new file puts another section first, so "a" sits at a different position and an offset
  // kept from the old index would lead to the wrong line.
  ASSERT_TRUE(disk.write("PROG/KP5730.OVL", crlf({"#z", "", "#a", "new", "#"})));
  open_text_resources();
  EXPECT_EQ(text_index_count(), 0);
  EXPECT_EQ(text_index_state(), IndexPhase::indexing);
  EXPECT_EQ(handler_stack().handler_count, 1);
  EXPECT_EQ(line_of("a", 0), "new") << "the cache was cleared";
  // An empty line is a valid answer and differs from the end mark "#".
  EXPECT_EQ(line_of("z", 0), "");
}

using TextCache = TextFixture;

TEST_F(TextCache, Line50EvictsTheLeastRecentlyUsedAndALineUsedAgainSurvives) {
  open(numbered_sections(60));
  for (int i = 0; i < 49; ++i) line_of(("K" + std::to_string(i)).c_str(), 0);
  // Each cached "text" takes five bytes with its terminator, so 49 lines use 245. The 50th pair
  // below pushes one text out and adds one of the same size, which leaves the total unchanged.
  EXPECT_EQ(text_pool_used(), 49 * 5);
  line_of("K0", 0);    // used again: K1 is now the oldest
  line_of("K49", 0);   // the 50th pair
  EXPECT_EQ(text_pool_used(), 49 * 5);
  // Without the stream only cached lines can be answered.
  close_text_resources();
  for (const char* key : {"K0", "K2", "K48", "K49"}) EXPECT_EQ(line_of(key, 0), "text") << key;
  // K1 is the line that was pushed out. With neither a cached copy nor a stream, the lookup can
  // only end fatally.
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        text_line("K1");
      },
      testing::ExitedWithCode(1), "nothing gtex or ftex null");
}

TEST_F(TextCache, LongTextsEvictUntilTheyFitAndTheRestStayReadable) {
  std::string file;
  const std::string long_text(200, 'L');
  for (int i = 0; i < 8; ++i) file += "#L" + std::to_string(i) + "\r\n" + long_text + std::to_string(i) + "\r\n";
  file += "#s\r\n";
  for (int i = 0; i < 10; ++i) file += "short" + std::to_string(i) + "\r\n";
  open(file + "#\r\n");
  // The order of these lookups sets the order of eviction: the short lines are the oldest, then L0
  // to L3.
  for (int i = 0; i < 10; ++i) line_of("s", static_cast<int16_t>(i));      // 10 x 7 bytes
  for (int i = 0; i < 4; ++i) line_of(("L" + std::to_string(i)).c_str(), 0);  // 4 x 202 bytes
  EXPECT_EQ(text_pool_used(), 10 * 7 + 4 * 202);
  line_of("s", 9);   // most recent: survives
  // Nine short lines have to go. Eight free 56 bytes, giving 202, one less than the 203 needed;
  // the ninth gives 209. L0 therefore just survives, and the pool ends at 878 - 63 + 202 = 1017
  // bytes.
  line_of("L4", 0);  // 1024 - 878 = 146 free: evicts s0, s1, ... until 202 + 1 fit
  EXPECT_LT(text_pool_used(), TEXT_POOL_SIZE);
  close_text_resources();   // what is left must come from the moved texts
  EXPECT_EQ(std::string(cached_line("s", 9, 1)), "short9");
  for (int i = 0; i <= 4; ++i)
    EXPECT_EQ(std::string(cached_line(("L" + std::to_string(i)).c_str(), 0, 1)), long_text + std::to_string(i));
  // The pool holds exactly the texts still linked.
  int16_t linked = 0;
  // Entry 0 is the head of a ring: the walk starts at its successor and ends on coming back to it.
  // If an evicted text kept its bytes, the sum would fall short of the pool's count.
  for (TextCacheEntry* e = text_resources().text_cache[0].next; e != &text_resources().text_cache[0]; e = e->next)
    linked = static_cast<int16_t>(linked + std::strlen(e->text) + 1);
  EXPECT_EQ(linked, text_pool_used());
}

using TextInput = TextFixture;

// Mixes both line endings within one file and leaves the last line without any. A line number past
// the end or below zero gives "#" instead of failing.
TEST_F(TextInput, LinesEndInCrLfOrLfAndLookupsPastTheEndGiveTheEndMark) {
  open("#a\nlf line\r\n#b\r\ncrlf line\n#c\r\nlast line");   // no final "#"
  EXPECT_EQ(line_of("a", 0), "lf line");
  EXPECT_EQ(line_of("a", 1), "#b");
  EXPECT_EQ(line_of("b", 0), "crlf line");
  EXPECT_EQ(line_of("c", 0), "last line");
  EXPECT_EQ(line_of("c", 1), "#") << "past the end of the file";
  EXPECT_EQ(line_of("c", 5), "#");
  EXPECT_EQ(line_of("c", -1), "#");
}

TEST_F(TextInput, OverlongLinesAreCutAndTheirRestIsNeverALine) {
  const std::string body(300, 'x');
  const std::string tail = "#fake";   // would be a header if the rest were read as a line
  const std::string key16 = "#ABCDEFGHIJKLMNOP";
  open("#a\r\n" + body + tail + "\r\nsecond\r\n" + key16 + "\r\nhidden\r\n#b\r\n" +
       std::string(254, 'y') + "\r\n#\r\n");
  EXPECT_EQ(line_of("a", 0), std::string(254, 'x'));
  EXPECT_EQ(line_of("a", 1), "second");
  // A line of exactly 254 characters is the longest that comes through whole, so it must not be
  // treated as cut.
  EXPECT_EQ(line_of("b", 0), std::string(254, 'y'));
  index_all();
  EXPECT_EQ(text_index_count(), 2) << "neither the cut rest nor a 16-character key is a section";
  EXPECT_EQ(find_section("fake"), nullptr);
  EXPECT_EQ(find_section("ABCDEFGHIJKLMNO"), nullptr) << "a long key is not cut into another";
  EXPECT_EQ(find_section("ABCDEFGHIJKLMNOP"), nullptr);
  int16_t width = 0, count = 0;
  measure_section("a", width, count);
  // The header with the 16-character key is not indexed, yet it still ends section "a"; otherwise
  // "hidden" would be counted too.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(width, 254);
}

TEST_F(TextInput, ANulByteInAnOverlongLineDoesNotMakeItsRestALine) {
  std::string body = "x" + std::string(1, '\0') + std::string(300, 'x');
  open("#a\r\n" + body + "#fake\r\nsecond\r\n#\r\n");
  EXPECT_EQ(line_of("a", 1), "second");
  index_all();
  EXPECT_EQ(text_index_count(), 1);
  EXPECT_EQ(find_section("fake"), nullptr);
}

TEST_F(TextInput, EmptyFileFindsNothing) {
  // With nothing to read, the first lookup already completes the index. A missing key then gives
  // null from find_section but is fatal in text_line.
  open("");
  EXPECT_EQ(find_section("a"), nullptr);
  EXPECT_EQ(text_index_state(), IndexPhase::indexed);
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        text_line("a");
      },
      testing::ExitedWithCode(1), "nothing gtex or ftex null");
}

// Case and trailing blanks are part of a key, so "Key", "key " and "key" name three different
// sections.
TEST_F(TextInput, KeysOfTheLookupAreTakenAsWritten) {
  open(crlf({"#Key", "upper", "#key ", "blank", "#", "#key", "lower", "#"}));
  EXPECT_EQ(line_of("Key", 0), "upper");
  EXPECT_EQ(line_of("key ", 0), "blank");
  EXPECT_EQ(line_of("key", 0), "lower");
  char with_newline[] = "Key\n";
  EXPECT_NE(find_section(with_newline), nullptr) << "trailing line feeds of the key are ignored";
  const std::string long_key(40, 'k');
  EXPECT_EQ(find_section(long_key.c_str()), nullptr);
}

TEST(TextLine, StripNewlinesRemovesOnlyTrailingLineFeeds) {
  char a[] = "ab\n\n";
  char b[] = "a\nb";
  char c[] = "\n";
  EXPECT_STREQ(strip_newlines(a), "ab");
  EXPECT_STREQ(strip_newlines(b), "a\nb");
  EXPECT_STREQ(strip_newlines(c), "");
  EXPECT_EQ(strip_newlines(nullptr), nullptr);
}

TEST_F(TextInput, ReadTextLineKeepsWithinItsBuffer) {
  open(crlf({"#a", "abcdef", "xyz", "#"}));
  // A successful lookup leaves the stream at the first line of the section, so the reads below
  // start with "abcdef".
  platform::DosStream* s = find_section("a");
  ASSERT_NE(s, nullptr);
  char small[4] = {'?', '?', '?', '?'};
  EXPECT_STREQ(read_text_line(small, 4, s), "abc");
  EXPECT_STREQ(read_text_line(small, 4, s), "xyz") << "the rest of the cut line is skipped";
  // Four bytes hold three characters and the terminator. "xyz" fills them and loses its line feed,
  // while the short "#" has room to keep it.
  EXPECT_STREQ(read_text_line(small, 4, s), "#\n");
  EXPECT_EQ(read_text_line(small, 4, s), nullptr);
  char one[1] = {'?'};
  // A size of 1 has room for the terminator only, so the read gives null but still leaves a valid
  // empty text.
  EXPECT_EQ(read_text_line(one, 1, s), nullptr);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(read_text_line(small, 4, nullptr), nullptr);
}

using TextRetry = TextFixture;

TEST_F(TextRetry, MissingFileBeforeTheScreenExistsIsFatal) {
  ASSERT_FALSE(screen_ready());
  fake.keyboard.type('a');   // a prompt shown by mistake would end in "Aborted."
  // The pattern is anchored at both ends, so any prompt text printed before or after the message
  // would make it fail.
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        open_text_resources();
      },
      testing::ExitedWithCode(1), "^\\*Error: Cannot read 'KP5730\\.OVL'\\.\n\n$");
}

namespace {

// Keeps what the console showed when each key was taken.
struct WatchingKeyboard : platform::FakeKeyboard {
  const platform::FakeDisplay* display = nullptr;
  std::string seen;
  uint16_t take_key() override {
    // The console is copied before the key is handed over, because the prompt is cleared once it
    // has been answered.
    seen = display->console;
    return FakeKeyboard::take_key();
  }
};

}  // namespace

TEST_F(TextRetry, DeviceErrorPromptsAndRetryReadsTheSameLineAgain) {
  WatchingKeyboard keyboard;
  keyboard.display = &fake.display;
  platform::Services s;
  s.keyboard = &keyboard;
  const platform::ServicesGuard guard(s);
  // The screen has to exist first: without one, a device error would be fatal instead of leading
  // to a prompt.
  screen_init();
  open(crlf({"#a", "first", "second", "#"}));
  ASSERT_NE(find_section("a"), nullptr);
  // Starts from a known flag value, so the check after the read can tell whether the retry
  // restored it.
  disk_error_set(false);
  platform::dos_inject_fault(platform::DOS_FAULT_READ);
  // Only the last of the three keys answers the prompt, and its lower case shows that case does
  // not matter.
  for (uint16_t key : {uint16_t{'x'}, uint16_t{KEY_F1}, uint16_t{'r'}}) keyboard.type(key);
  const int clears = fake.display.console_clears;
  char line[64];
  ASSERT_NE(read_text_line(line, sizeof line, text_resources().ftex), nullptr);
  // The failed read must not lose its place: the retry delivers "first", and the read after that
  // goes on with "second".
  EXPECT_STREQ(line, "first\n");
  EXPECT_EQ(keyboard.seen, "Cannot read file.Set disk and retry...[R]:Retry, [A]:Abort");
  EXPECT_TRUE(keyboard.typed.empty()) << "other keys are passed over";
  EXPECT_EQ(fake.display.console_clears, clears + 2) << "cleared for the prompt and after it";
  EXPECT_EQ(disk_error(), 0) << "the flag is as it was before the read";
  EXPECT_STREQ(read_text_line(line, sizeof line, text_resources().ftex), "second\n");
}

TEST_F(TextRetry, AbortIsFatalAndAMissingFileAfterTheShellPrompts) {
  screen_init();
  // The 'a' is typed in the child process only, so it does not stay in this process's keyboard to
  // answer the second prompt.
  EXPECT_EXIT(
      {
        stdout_to_stderr();
        fake.keyboard.type('a');
        open_text_resources();   // no file: the prompt, then lower-case "a"
      },
      testing::ExitedWithCode(1), "\\*Error: Aborted\\.");
  // Retry once the file is back.
  fake.keyboard.type('R');
  ASSERT_TRUE(disk.write("PROG/KP5730.OVL", crlf({"#k", "v", "#"})));
  // The file is there by now, so the injected fault is what makes the first open fail and the
  // prompt appear. The open after 'R' then succeeds.
  platform::dos_inject_fault(platform::DOS_FAULT_OPEN);
  const int clears = fake.display.console_clears;
  open_text_resources();
  EXPECT_EQ(line_of("k", 0), "v");
  EXPECT_EQ(fake.display.console_clears, clears + 2) << "the prompt, then the retry";
}
