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

constexpr int16_t CHANNEL_KIND_NONE = -1;
constexpr int16_t CHANNEL_KIND_MEMORY = 1;
// The sheet numbers of the two channel panes (channels 0..9 and 10..18).
constexpr int16_t CHANNEL_PANE_LOW = 7;
constexpr int16_t CHANNEL_PANE_HIGH = 8;

// Allocated once by images_allocate() at start-up.
extern CloneImage* main_image;
extern CloneImage* reference_image;
extern CloneImage* saved_image;
// The image the channel operations work on: main_image, except inside
// channel_from_reference.
extern CloneImage* current_image;
// 1 while main_image holds changes that are in no file.
extern int16_t modified;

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
  int16_t kind;
};

// Allocates the three images (main, reference, saved, in that order,
// zero-filled) and points current_image at main_image.
void images_allocate();

// An index outside 0..18 names no channel: channel_get then leaves the
// view zero with null references, channel_put and the others do nothing.
void channel_get(int16_t kind, int16_t index, ChannelView& view);
void channel_put(int16_t kind, int16_t index, ChannelView& view);
void channel_from_reference(int16_t kind, int16_t index, ChannelView& view);
int16_t channel_in_use(int16_t kind, int16_t index);
int16_t is_first_channel(int16_t kind, int16_t index);
// Channel of a row of a channel pane (sheet by its table number). Rows are
// not limited: row 9 of sheet 8 gives index 19, which is no channel.
int16_t channel_of_row(int16_t sheet, int16_t row, int16_t& kind, int16_t& index);

// The action of the channel flag choice lists.
void flag_choice_apply();
// Field 0..4 of the band plan's "tedge" line into `where` (3 bytes).
void band_edge_default(int16_t band_plan, int16_t flag_833, int16_t field, uint8_t* where);
int16_t off_raster_scan(int16_t flag_833, int16_t fix);
void image_normalise();
