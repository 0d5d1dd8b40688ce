// The shipped KP5730.OVL against what the program relies on: its format,
// every key the program looks up, and the form each of those texts must
// have to fit where it is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "screen/formatted_text.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

using Lines = std::vector<std::string>;

std::string read_shipped_file() {
  std::ifstream in(KP_SOURCE_DIR "/resources/KP5730.OVL", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ResourceFile {
  std::string bytes;
  Lines lines;                          // CR LF removed
  std::map<std::string, Lines> sections;
  std::vector<std::string> order;       // keys in file order, duplicates included
};

const ResourceFile& shipped() {
  static const ResourceFile file = [] {
    ResourceFile f;
    f.bytes = read_shipped_file();
    std::string line;
    for (size_t i = 0; i < f.bytes.size(); ++i) {
      if (f.bytes[i] == '\r' && i + 1 < f.bytes.size() && f.bytes[i + 1] == '\n') {
        f.lines.push_back(line);
        line.clear();
        ++i;
      } else {
        line += f.bytes[i];
      }
    }
    if (!line.empty()) f.lines.push_back(line);
    Lines* body = nullptr;
    for (const std::string& l : f.lines) {
      if (!l.empty() && l[0] == '#') {
        body = nullptr;
        if (l.size() > 1) {
          const std::string key = l.substr(1);
          f.order.push_back(key);
          if (!f.sections.count(key)) body = &f.sections[key];
        }
      } else if (body != nullptr) {
        body->push_back(l);
      }
    }
    return f;
  }();
  return file;
}

const Lines& section(const std::string& key) {
  static const Lines none;
  const auto found = shipped().sections.find(key);
  return found == shipped().sections.end() ? none : found->second;
}

// Cells a text fills on the screen: attribute codes take no room.
int width_of(const std::string& text) {
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') {
      if (i + 1 >= text.size()) break;
      const char c = text[++i];
      const bool code = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'V') || c == 'Z' ||
                        (c >= 'a' && c <= 'z');
      if (!code) ++width;
      continue;
    }
    ++width;
  }
  return width;
}

Lines fields(const std::string& line) {
  Lines out(1);
  for (char c : line) {
    if (c == '@')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

bool is_decimal(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int code_value(char c) {
  const char* p = std::strchr(code_digits, c);
  return p != nullptr && c != '\0' ? static_cast<int>(p - code_digits) : 33;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

TEST(ResourceFile, IsCodePage437TextWithCrLfLinesOnly) {
  const std::string& bytes = shipped().bytes;
  ASSERT_FALSE(bytes.empty()) << "resources/KP5730.OVL is missing";
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\r') {
      EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "lone CR at byte " << i;
    } else if (b == '\n') {
      EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF without CR at byte " << i;
    } else {
      // 0x1A would end a text-mode read; other controls show as glyphs.
      EXPECT_GE(b, 0x20) << "control byte " << int(b) << " at byte " << i;
      EXPECT_NE(b, 0x7F) << "at byte " << i;
    }
  }
}

TEST(ResourceFile, SectionsKeysAndLinesWithinTheReaderLimits) {
  const ResourceFile& f = shipped();
  EXPECT_LT(f.order.size(), static_cast<size_t>(GTEX_ENTRIES)) << "the index allocated at start-up holds it";
  std::set<std::string> seen;
  for (const std::string& key : f.order) {
    EXPECT_LE(key.size(), static_cast<size_t>(TEXT_KEY_SIZE - 1)) << key;
    EXPECT_TRUE(seen.insert(key).second) << "key twice, the later one is never found: " << key;
  }
  for (const std::string& line : f.lines) EXPECT_LE(line.size(), 254u) << line;
  ASSERT_FALSE(f.lines.empty());
  EXPECT_EQ(f.lines.back(), "#") << "the last section needs a closing line";
}

TEST(ResourceFile, HoldsEveryKeyTheProgramLooksUp) {
  for (const ResourceKey& k : resource_keys)
    EXPECT_TRUE(shipped().sections.count(k.key)) << "missing section " << k.key;
}

TEST(ResourceFile, MessagesQuestionsBoxesAndPanelsFitWhereTheyAreShown) {
  const Lines& version = section(keys::version);
  ASSERT_GE(version.size(), 4u);
  // The message line keeps room for the version text and two blanks.
  const int message_room = 80 - width_of(version[3]) - 2;
  for (const ResourceKey& k : resource_keys) {
    const Lines& body = section(k.key);
    SCOPED_TRACE(k.key);
    switch (k.form) {
      case KeyForm::message:
        ASSERT_EQ(body.size(), 1u);
        EXPECT_LE(width_of(body[0]), message_room);
        EXPECT_NE(body[0][0], '^') << "a caret marks a scrambled text";
        break;
      case KeyForm::question:   // the box: three lines of 36 columns above the answers
        EXPECT_GE(body.size(), 1u);
        EXPECT_LE(body.size(), 3u);
        for (const std::string& l : body) EXPECT_LE(width_of(l), 36) << l;
        break;
      case KeyForm::box:
      case KeyForm::help:       // a centred box on 80 x 25 without scrolling
        EXPECT_GE(body.size(), 1u);
        EXPECT_LE(body.size(), 21u);
        for (const std::string& l : body) EXPECT_LE(width_of(l), 76) << l;
        break;
      case KeyForm::keyhelp:    // 42 x 3 panel
        EXPECT_GE(body.size(), 1u);
        EXPECT_LE(body.size(), 3u);
        for (const std::string& l : body) EXPECT_LE(width_of(l), 42) << l;
        break;
      default:
        EXPECT_FALSE(body.empty());
        break;
    }
  }
  // Drawn over the channel keys: each line covers the whole panel.
  for (const std::string& l : section("KM003")) EXPECT_EQ(width_of(l), 42) << l;
  // Line 0 is a format without arguments; line 0 fits the 37-column panel.
  EXPECT_EQ(version[0].find('%'), std::string::npos);
  EXPECT_LE(width_of(version[0]), 37);
  EXPECT_FALSE(version[3].empty());
  // Line 2 of "info" is formatted with the radio's 16-character comment.
  const Lines& info = section("info");
  ASSERT_GE(info.size(), 3u);
  const std::string& format = info[2];
  const size_t at = format.find("%s");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(std::count(format.begin(), format.end(), '%'), 1);
  int box_width = 0;
  for (const std::string& l : info) box_width = std::max(box_width, width_of(l));
  EXPECT_LE(width_of(format) - 2 + 16, box_width);
  EXPECT_LE(section(keys::no_window).at(0).size(), 54u) << "fatal messages end up in 64 bytes";
}

TEST(ResourceFile, MenusFitTheirColumnsAndHaveOneShortcutPerRow) {
  struct Menu {
    const char* texts;
    const char* shortcuts;   // nullptr: none
    std::vector<int> widths; // column width of each row (one value: all rows)
    size_t rows;
  };
  const Menu menus[] = {
      {"m_top", "sc_top", {7, 9, 8, 8, 8, 8}, 6},
      {"m_t_fil", "sc_file", {12}, 8},
      {"m_t_cl", "sc_clone", {15}, 3},
      {"m_t_prn", "sc_print", {13}, 3},
      {"m_t_md", nullptr, {10}, 1},
      {"m_t_su", "sc_setup", {26}, 4},
  };
  for (const Menu& m : menus) {
    SCOPED_TRACE(m.texts);
    ASSERT_EQ(section(m.texts).size(), 1u);
    const Lines rows = fields(section(m.texts)[0]);
    ASSERT_EQ(rows.size(), m.rows);
    // A blank after every entry: the cursor bar never touches the frame.
    for (size_t i = 0; i < rows.size(); ++i)
      EXPECT_LT(width_of(rows[i]), m.widths.size() == 1 ? m.widths[0] : m.widths[i]) << rows[i];
    if (m.shortcuts != nullptr) {
      EXPECT_EQ(section(m.shortcuts).at(0).size(), m.rows);
    }
  }
  // The screen menu: one line per screen, 16 columns wide.
  ASSERT_EQ(section("m_t_sc").size(), 2u);
  for (const std::string& l : section("m_t_sc")) EXPECT_LE(width_of(l), 16);
  EXPECT_EQ(section("sc_screen").at(0).size(), 2u);
  // Shortcuts compare with upper-cased keys: upper case, no repeats.
  for (const char* key : {"sc_top", "sc_file", "sc_screen", "sc_clone", "sc_print", "sc_setup"}) {
    const std::string s = section(key).at(0);
    std::set<char> unique(s.begin(), s.end());
    EXPECT_EQ(unique.size(), s.size()) << key;
    for (char c : s) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << key;
  }
  ASSERT_EQ(fields(section("m_232").at(0)).size(), 2u) << "COM1 and COM2";
}

TEST(ResourceFile, CellTextsFillTheirCellsAndMatchTheirValues) {
  // Line 0: what a cell of that width shows for 0 and 1 (drawn over the
  // old text, so exactly as wide as the cell); line 1: the two choices.
  const std::pair<const char*, int> sections[] = {{"m_tinh", 7},  {"m_tskip", 7}, {"m_tdsp", 16},
                                                  {"m_ofon", 16}, {"m_enable", 16}, {"m_onof", 16}};
  for (const auto& [key, width] : sections) {
    SCOPED_TRACE(key);
    const Lines& body = section(key);
    ASSERT_GE(body.size(), 2u);
    const Lines shown = fields(body[0]);
    ASSERT_EQ(shown.size(), 2u);
    for (const std::string& s : shown) EXPECT_EQ(width_of(s), width) << '"' << s << '"';
    EXPECT_EQ(fields(body[1]).size(), 2u);
  }
  // Channel pane headings: two heading rows within the column widths.
  const int heading_width[] = {9, 5, 7, 7};
  for (int kind = 1; kind <= 4; ++kind) {
    const std::string key = "T00" + std::to_string(kind);
    SCOPED_TRACE(key);
    const std::string& line = section(key).at(0);
    EXPECT_LE(line.size(), 66u);
    const Lines rows = fields(line);
    EXPECT_LE(rows.size(), 2u);
    for (const std::string& r : rows) EXPECT_LE(width_of(r), heading_width[kind - 1]);
  }
  // Mode table: one heading line and a label for each of its 16 rows,
  // within the 15 columns before the cells.
  const Lines& labels = section(keys::mode_labels);
  ASSERT_EQ(labels.size(), 17u);
  for (size_t i = 1; i < labels.size(); ++i) EXPECT_LE(width_of(labels[i]), 15) << labels[i];
  EXPECT_LE(width_of(labels[0]), 32);
}

namespace {

// A display attribute through a scheme's remap tables.
struct Scheme {
  int fg[16], bg[16];
  int palette[3][16];
  int shown(int attr) const { return bg[(attr >> 4) & 15] << 4 | fg[attr & 15]; }
  bool readable(int attr) const {
    const int a = shown(attr);
    return (a >> 4) != (a & 15);
  }
};

}  // namespace

TEST(ResourceFile, EveryColourSchemeIsWellFormedAndReadable) {
  const Lines names = fields(section(keys::scheme_names).at(0));
  ASSERT_GE(names.size(), 4u);
  ASSERT_LE(names.size(), 10u) << "a scheme number is one digit";
  for (size_t n = 0; n < names.size(); ++n) {
    const std::string key = std::string(keys::colour_prefix) + std::to_string(n);
    SCOPED_TRACE(key);
    const Lines& body = section(key);
    ASSERT_EQ(body.size(), 5u);
    Scheme s{};
    for (int line = 0; line < 5; ++line) ASSERT_EQ(body[line].size(), 16u) << line;
    for (int i = 0; i < 16; ++i) {
      s.fg[i] = hex_value(body[0][i]);
      s.bg[i] = hex_value(body[1][i]);
      ASSERT_GE(s.fg[i], 0);
      ASSERT_GE(s.bg[i], 0);
      for (int p = 0; p < 3; ++p) {
        s.palette[p][i] = code_value(body[2 + p][i]);
        ASSERT_LT(s.palette[p][i], 32) << "palette " << p << " entry " << i;
      }
    }
    // A palette letter changes the foreground, or (16 and more) the
    // background, keeping the other half.
    const auto lettered = [](int attr, int entry) {
      return entry < 16 ? (attr & 0xF0) | entry : ((entry - 16) & 15) << 4 | (attr & 0x0F);
    };
    int window_attr[3] = {};
    for (int p = 0; p < 3; ++p) {
      SCOPED_TRACE(p);
      // A window's attribute is its palette's "b" background and "d" foreground.
      ASSERT_GE(s.palette[p][1], 16);
      ASSERT_LT(s.palette[p][3], 16);
      const int attr = ((s.palette[p][1] * 16) & 0xF0) | s.palette[p][3];
      window_attr[p] = attr;
      EXPECT_TRUE(s.readable(attr));
      // Accents: a colour on the window's background, or the window's
      // colour on a background of their own.
      for (int letter : {4, 5, 6, 8, 10})
        EXPECT_TRUE(s.readable(lettered(attr, s.palette[p][letter]))) << char('a' + letter);
      if (p == 2) continue;
      // The cursor bar over normal and accent text (sheets and the question box).
      const int bar = (attr >> 4) == 7 ? 0x00 : 0x70;
      const int mask = bar != 0 ? 0x0F : 0x00;
      EXPECT_TRUE(s.readable(bar + ((attr ^ mask) & 0x0F)));
      const int accent = lettered(attr, s.palette[p][4]);
      if ((accent ^ attr) < 0x10) EXPECT_TRUE(s.readable(bar + ((accent ^ mask) & 0x0F)));
      else EXPECT_TRUE(s.readable(accent | 0x80));
      if (p != 0) continue;
      // A dimmed sheet: "a" background, "c" foreground.
      ASSERT_GE(s.palette[0][0], 16);
      ASSERT_LT(s.palette[0][2], 16);
      EXPECT_TRUE(s.readable(((s.palette[0][0] * 16) & 0xF0) | s.palette[0][2]));
    }
    // Questions and notices stand out from the tables behind them.
    EXPECT_NE(s.shown(window_attr[1]), s.shown(window_attr[0]));
    // The text box scroll bar: boxes' background, sheets' foreground.
    EXPECT_TRUE(s.readable(((s.palette[1][1] * 16) & 0xF0) | s.palette[0][3]));
  }
}

TEST(ResourceFile, ParametersHaveTheFormsTheProgramReads) {
  EXPECT_TRUE(is_decimal(section(keys::clone_memory).at(0)));
  const std::string delay = section(keys::refresh_delay).at(0);
  EXPECT_TRUE(delay.size() == 1 && is_decimal(delay));
  EXPECT_EQ(section(keys::min_display).at(0), "80,25");
  const std::string cursor = section(keys::cursor_shapes).at(0);
  ASSERT_GE(cursor.size(), 3u);
  EXPECT_TRUE(cursor[0] == '1' || cursor[0] == '2');
  EXPECT_TRUE(cursor[2] == '1' || cursor[2] == '2');
  EXPECT_EQ(section(keys::initial_image).at(0), "KP5730IN.ICF");
  EXPECT_EQ(section(keys::printer).at(0), "PRN");
  // The driver's port argument: its third character becomes the port digit.
  const std::string port = section(keys::driver_port).at(0);
  ASSERT_GE(port.size(), 3u);
  EXPECT_EQ(port.substr(0, 3), "/P1");
  // Opening box: colour code, duration, frame index, colour code.
  const std::string opn = section(keys::opening_params).at(0);
  ASSERT_GE(opn.size(), 4u);
  EXPECT_LT(code_value(opn[0]), 33);
  EXPECT_TRUE(opn[1] >= '1' && opn[1] <= '9');
  EXPECT_TRUE(opn[2] >= '0' && opn[2] <= '9');
  EXPECT_LT(code_value(opn[3]), 33);
}

TEST(ResourceFile, CharacterSetsAreUpperCaseAndComplete) {
  // Extra sets are compared with the upper-cased key.
  const std::string names = section(keys::name_chars).at(0);
  const std::string files = section(keys::file_chars).at(0);
  for (const std::string& set : {names, files})
    for (char c : set) EXPECT_FALSE(c >= 'a' && c <= 'z') << set;
  for (int glyph = 0x80; glyph <= 0x8F; ++glyph)
    EXPECT_NE(names.find(static_cast<char>(glyph)), std::string::npos) << "glyph key " << glyph;
  for (char c : std::string("-./ "))
    EXPECT_NE(names.find(c), std::string::npos) << '"' << c << '"';
  for (char c : std::string("!#$%&'()-@^_`{}~:.\\*?"))
    EXPECT_NE(files.find(c), std::string::npos) << c;
}

namespace {

// A typed frequency in 10 Hz units, as the entry field reads it; -1 when
// the text is not one.
long typed_value(const std::string& text) {
  const size_t point = text.find('.');
  if (point == std::string::npos || text.find('.', point + 1) != std::string::npos) return -1;
  std::string whole = text.substr(0, point), fraction = text.substr(point + 1);
  if (!is_decimal(whole) || (!fraction.empty() && !is_decimal(fraction))) return -1;
  fraction = (fraction + "00000").substr(0, 5);
  return std::stol(whole) * 100000 + std::stol(fraction);
}

// The stored value (thirds of a kilohertz x 100), -1 when off the raster.
long stored_value(long v, bool spacing_833) {
  const long khz = v / 100 * 100;
  const long r = khz % 2500;
  if (r != 0 && !(spacing_833 && (r == 800 || r == 1600))) return -1;
  long w = khz * 3;
  if (w % 2500 != 0) w += 2500 - w % 2500;
  return w;
}

}  // namespace

TEST(ResourceFile, BandEdgeDefaultsAreValidAirbandEdges) {
  const Lines& plans = section(keys::band_edges);
  ASSERT_EQ(plans.size(), 8u);
  EXPECT_EQ(plans[0], "118.000@136.975@108.000@117.975@121.500");
  EXPECT_EQ(plans[1], "118.000@136.99167@108.000@117.975@121.500");
  for (size_t line = 0; line < plans.size(); ++line) {
    SCOPED_TRACE(plans[line]);
    const bool spacing_833 = line % 2 == 1;
    const Lines f = fields(plans[line]);
    ASSERT_EQ(f.size(), 5u);
    long stored[5];
    for (int i = 0; i < 5; ++i) {
      const long v = typed_value(f[i]);
      ASSERT_GE(v, 10000000) << f[i];
      ASSERT_LE(v, 20000000) << f[i];
      stored[i] = stored_value(v, spacing_833);
      ASSERT_GE(stored[i], 0) << f[i] << " is off the raster";
    }
    // Each band at least 25 kHz wide (7500 in stored units).
    EXPECT_GE(stored[1] - stored[0], 7500);
    EXPECT_GE(stored[3] - stored[2], 7500);
    EXPECT_GE(stored[4], stored[0]) << "default frequency in band 1";
    EXPECT_LE(stored[4], stored[1]) << "default frequency in band 1";
  }
}

TEST(ResourceFile, ToneSequencesArePairsOfFrequencyAndTicks) {
  for (const char* key : {keys::tones_ok, keys::tones_failed}) {
    SCOPED_TRACE(key);
    const Lines numbers = [&] {
      Lines out(1);
      for (char c : section(key).at(0)) {
        if (c == ',')
          out.emplace_back();
        else
          out.back() += c;
      }
      return out;
    }();
    ASSERT_EQ(numbers.size() % 2, 0u);
    for (size_t i = 0; i < numbers.size(); i += 2) {
      ASSERT_TRUE(is_decimal(numbers[i]) && is_decimal(numbers[i + 1]));
      const int hertz = std::stoi(numbers[i]), ticks = std::stoi(numbers[i + 1]);
      EXPECT_TRUE(hertz == 0 || (hertz >= 100 && hertz <= 5000)) << hertz;
      EXPECT_GE(ticks, 1);
      EXPECT_LE(ticks, 18) << "at most about a second per tone";
    }
  }
}
