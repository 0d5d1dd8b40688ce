// The clone image: the radio's 256-byte memory with a working header, the
// three images the program keeps, channel access and normalisation.
#pragma once
#include <cstdint>

// Byte for byte: model code (4 characters, NUL, 3 zeros), revision (4
// digits, NUL, 3 zeros), radio memory 0x00..0xFF.
struct CloneImage {
  char model[8];
  char revision[8];
  uint8_t radio_memory[256];
};
static_assert(sizeof(CloneImage) == 272);
static_assert(alignof(CloneImage) == 1);

constexpr int RADIO_MEMORY_SIZE = 256;

// The radio memory map.
constexpr int CHANNEL_COUNT = 19;
constexpr int CHANNEL_STRIDE = 8;            // frequency (3) then name (5)
constexpr int CHANNEL_NAME_OFFSET = 3;
constexpr int ADDR_DEFAULT_FREQ = 0x98;
constexpr int ADDR_FIXED_9B = 0x9B;
constexpr int ADDR_BIT7_SET = 0x9C;
constexpr int ADDR_FIXED_9D = 0x9D;
constexpr int ADDR_FIXED_9F = 0x9F;
constexpr int ADDR_SETTINGS = 0xA0;          // seven on/off bytes
constexpr int SETTINGS_COUNT = 7;
constexpr int ADDR_FIXED_A7 = 0xA7;
constexpr int ADDR_FIXED_BITS_A8 = 0xA8;     // bits 7 and 6 fixed
constexpr int ADDR_FLAGS = 0xB0;             // flag byte of channel i at 0xB0 + i
constexpr int ADDR_BAND_EDGES = 0xC4;        // 4 x 3 bytes
constexpr int BAND_EDGE_COUNT = 4;
constexpr int ADDR_COMMENT = 0xE0;
constexpr int COMMENT_SIZE = 16;
constexpr int ADDR_FORMAT_TAG = 0xF0;
constexpr int FORMAT_TAG_SIZE = 16;
inline constexpr char FORMAT_TAG[] = "ZorvCloneFormat3";
static_assert(sizeof FORMAT_TAG == FORMAT_TAG_SIZE + 1);

// Channel flag bits.
constexpr int FLAG_BIT_BLANK = 7;
constexpr int FLAG_BIT_TINH = 6;
constexpr int FLAG_BIT_TSKIP = 5;

// What a position of the channel list holds.
enum class ChannelKind : int16_t {
  none = -1,   // no channel
  empty = 0,   // the clipboard before a copy
  memory = 1,  // a memory channel
};
// The two panes of the channel list: the low one shows channels 0..9, the
// high one 10..18 (its last row shows none). Anything else shows no channel.
enum class ChannelPane : int16_t { none = 0, low = 1, high = 2 };
constexpr int16_t LOW_PANE_CHANNELS = 10;

// One channel unpacked. Each *_at points at the stored bytes in the image
// the view was taken from; a null reference means the field is not stored
// by channel_put.
struct ChannelView {
  uint8_t* freq_at;
  uint8_t freq[3];
  uint8_t* name_at;
  uint8_t name[6];
  uint8_t* blank_at;
  uint8_t blank;
  uint8_t* tinh_at;
  uint8_t tinh;
  uint8_t* tskip_at;
  uint8_t tskip;
};

struct ChannelClip {
  ChannelView view;
  ChannelKind kind;
};

// What the normalisation takes from the radio's identity: the band plan
// (0..3) whose default edges apply, the 8.33 kHz channel spacing, and
// whether the band edges may be set at all.
struct BandRules {
  int16_t band_plan;
  bool spacing_833;
  bool edges_settable;
};

// The channel flags a choice list sets.
enum class ChannelFlag : int16_t { tskip = 0, tinh = 1 };

// An index outside 0..18 names no channel: channel_get then leaves the
// view zero with null references, channel_put and the others do nothing.
// The view's references point into the image it was taken from.
void channel_get(CloneImage& image, int16_t index, ChannelView& view);
void channel_put(CloneImage& image, ChannelKind kind, int16_t index, ChannelView& view);
// The reference image's channel into the main image; the view then refers
// to the main image.
void channel_from_reference(CloneImage& image, const CloneImage& reference, ChannelKind kind,
                            int16_t index, ChannelView& view);
int16_t channel_in_use(const CloneImage& image, int16_t index);
// Sets one flag of a channel to the lowest bit of the value.
void channel_set_flag(CloneImage& image, int16_t index, ChannelFlag flag, uint8_t value);
int16_t is_first_channel(ChannelKind kind, int16_t index);
// Channel of a row of a channel pane. Rows are not limited: row 9 of the
// high pane gives index 19, which is no channel.
ChannelKind channel_of_row(ChannelPane pane, int16_t row, ChannelKind& kind, int16_t& index);

// Field 0..4 of the band plan's "tedge" line into `where` (3 bytes).
void band_edge_default(int16_t band_plan, int16_t flag_833, int16_t field, uint8_t* where);
// The highest rounding result over the channels and band edges: 1 when one
// is off the 25 kHz raster (without 8.33 kHz spacing); with `fix` they are
// rounded down.
int16_t off_raster_scan(CloneImage& image, int16_t flag_833, int16_t fix);
// Repairs what a file or the radio may hold that the editor cannot show or
// the radio must not get; the fixed bytes come from the reference image.
void image_normalise(CloneImage& image, const CloneImage& reference, const BandRules& rules);
