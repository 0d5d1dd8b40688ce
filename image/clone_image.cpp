/*
 * Unpacks single channels of the radio memory into a ChannelView, packs them back, and repairs
 * whole images. A view holds values and pointers: channel_get fills both, and channel_put stores
 * the fields whose pointer is set. channel_from_reference combines the two to restore a channel
 * from another image. image_normalise works through channels, settings, band edges, default
 * frequency and comment; the default frequency comes after the edges because it is checked against
 * them. The state is in the images passed in, while default edges and name characters come from
 * the text resources.
 */
#include "image/clone_image.h"

#include <cstring>

#include "image/freq_codec.h"
#include "image/name_codec.h"
#include "text/text_fields.h"
#include "text/char_allowed.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

constexpr int BAND_PLAN_COUNT = 4;
constexpr int TEDGE_DEFAULT_FIELD = 4;

bool is_channel(int16_t index) { return index >= 0 && index < CHANNEL_COUNT; }

const uint8_t* flags_of(const CloneImage& image, int index) {
  return &image.radio_memory[ADDR_FLAGS + index];
}
// No range check here: channel 18 ends at 0x97, just below the default frequency, so index 19
// would reach other data.
uint8_t* freq_of(CloneImage& image, int index) { return &image.radio_memory[CHANNEL_STRIDE * index]; }
uint8_t* edge_of(CloneImage& image, int edge) {
  return &image.radio_memory[ADDR_BAND_EDGES + FREQ_BYTES * edge];
}

// Clears the bit, then sets it from the lowest bit of the value, so the other flags in the byte
// stay: 0xA0 with bit 6 and value 1 becomes 0xE0.
void put_flag(uint8_t* at, int bit, uint8_t value) {
  *at = static_cast<uint8_t>((*at & ~(1u << bit)) | ((value & 1u) << bit));
}

// Each byte that is no name character becomes a blank; a name of blanks
// only becomes no name.
void normalise_name(uint8_t* name, const char* extra) {
  for (int i = 0; i < NAME_BYTES; ++i) {
    const uint8_t b = name[i];
    const bool glyph = b >= 0x10 && b <= 0x1F;
    if (!glyph && char_allowed(b, CharClass::alnum, extra) == 0) name[i] = ' ';
  }
  // The stored name has no terminator, so the test for blanks works on a terminated copy.
  char text[NAME_BYTES + 1];
  std::memcpy(text, name, NAME_BYTES);
  text[NAME_BYTES] = '\0';
  if (trim_text(text)[0] == '\0') std::memset(name, 0, NAME_BYTES);
}

// The stored values of a channel (0..18) into the view; the references
// are left as they are.
void read_values(const CloneImage& image, int16_t index, ChannelView& view) {
  const uint8_t* at = &image.radio_memory[CHANNEL_STRIDE * index];
  const uint8_t flags = *flags_of(image, index);
  std::memcpy(view.freq, at, FREQ_BYTES);
  std::memcpy(view.name, at + CHANNEL_NAME_OFFSET, NAME_BYTES);
  view.name[NAME_BYTES] = '\0';
  view.blank = (flags >> FLAG_BIT_BLANK) & 1;
  view.tinh = (flags >> FLAG_BIT_TINH) & 1;
  view.tskip = (flags >> FLAG_BIT_TSKIP) & 1;
}

}  // namespace

void channel_get(CloneImage& image, int16_t index, ChannelView& view) {
  view = ChannelView{};
  if (!is_channel(index)) return;
  uint8_t* mem = image.radio_memory;
  uint8_t* flags = &mem[ADDR_FLAGS + index];
  view.freq_at = &mem[CHANNEL_STRIDE * index];
  view.name_at = view.freq_at + CHANNEL_NAME_OFFSET;
  view.blank_at = flags;
  view.tinh_at = flags;
  view.tskip_at = flags;
  read_values(image, index, view);
}

// A view taken from one channel can be put at another: pointers that are set move to the target's
// bytes, so a view of channel 3 put at 7 refers to channel 7 afterwards. The fields with a null
// pointer keep the target's old values.
void channel_put(CloneImage& image, ChannelKind kind, int16_t index, ChannelView& view) {
  if (kind == ChannelKind::none || !is_channel(index)) return;
  uint8_t* mem = image.radio_memory;
  uint8_t* freq = &mem[CHANNEL_STRIDE * index];
  uint8_t* flags = &mem[ADDR_FLAGS + index];
  if (view.freq_at != nullptr) {
    view.freq_at = freq;
    std::memcpy(freq, view.freq, FREQ_BYTES);
  }
  if (view.name_at != nullptr) {
    view.name_at = freq + CHANNEL_NAME_OFFSET;
    std::memcpy(view.name_at, view.name, NAME_BYTES);
  }
  if (view.blank_at != nullptr) {
    view.blank_at = flags;
    put_flag(flags, FLAG_BIT_BLANK, view.blank);
  }
  if (view.tinh_at != nullptr) {
    view.tinh_at = flags;
    put_flag(flags, FLAG_BIT_TINH, view.tinh);
  }
  if (view.tskip_at != nullptr) {
    view.tskip_at = flags;
    put_flag(flags, FLAG_BIT_TSKIP, view.tskip);
  }
}

void channel_from_reference(CloneImage& image, const CloneImage& reference, ChannelKind kind,
                            int16_t index, ChannelView& view) {
  channel_get(image, index, view);
  // The order matters: channel_get has set the pointers into the main image, and this replaces the
  // values alone, so channel_put then stores all fields there.
  if (is_channel(index)) read_values(reference, index, view);
  channel_put(image, kind, index, view);
}

int16_t channel_in_use(const CloneImage& image, int16_t index) {
  if (!is_channel(index)) return 0;
  return ((*flags_of(image, index) >> FLAG_BIT_BLANK) & 1) == 0 ? 1 : 0;
}

void channel_set_flag(CloneImage& image, int16_t index, ChannelFlag flag, uint8_t value) {
  if (!is_channel(index)) return;
  uint8_t* flags = &image.radio_memory[ADDR_FLAGS + index];
  if (flag == ChannelFlag::tskip) put_flag(flags, FLAG_BIT_TSKIP, value);
  if (flag == ChannelFlag::tinh) put_flag(flags, FLAG_BIT_TINH, value);
}

int16_t is_first_channel(ChannelKind kind, int16_t index) {
  return kind == ChannelKind::memory && index == 0 ? 1 : 0;
}

ChannelKind channel_of_row(ChannelPane pane, int16_t row, ChannelKind& kind, int16_t& index) {
  if (pane == ChannelPane::low) {
    kind = ChannelKind::memory;
    index = row;
  } else if (pane == ChannelPane::high) {
    kind = ChannelKind::memory;
    index = static_cast<int16_t>(row + LOW_PANE_CHANNELS);
  } else {
    kind = ChannelKind::none;
    index = 0;
  }
  return kind;
}

void band_edge_default(int16_t band_plan, int16_t flag_833, int16_t field, uint8_t* where) {
  if (field < 0) return;
  // A band plan that no radio reports (a damaged settings file) takes the
  // first plan's line rather than some other section's.
  if (band_plan < 0 || band_plan >= BAND_PLAN_COUNT) band_plan = 0;
  const int16_t flag = flag_833 != 0 ? 1 : 0;
  const char* line = text_line_n(keys::band_edges, static_cast<int16_t>(2 * band_plan + flag));
  char value[FREQ_TEXT_SIZE * 2];
  text_field(line, field, value, sizeof value, FIELD_SEPARATOR);
  if (value[0] == '\0') return;
  // freq_field works on a copy, so an empty result leaves the bytes at `where` as they were.
  uint8_t bytes[FREQ_BYTES];
  std::memcpy(bytes, where, FREQ_BYTES);
  if (freq_field(bytes, value, sizeof value, flag)[0] == '\0') return;
  std::memcpy(where, bytes, FREQ_BYTES);
}

int16_t off_raster_scan(CloneImage& image, int16_t flag_833, int16_t fix) {
  int16_t r = 0;
  auto step = [&](uint8_t* bytes) {
    if (floor_to_25k(bytes, flag_833, fix) >= r) r = floor_to_25k(bytes, flag_833, fix);
  };
  for (int i = 0; i < CHANNEL_COUNT; ++i) step(freq_of(image, i));
  for (int e = 0; e < BAND_EDGE_COUNT; ++e) step(edge_of(image, e));
  return r;
}

void image_normalise(CloneImage& image, const CloneImage& reference, const BandRules& rules) {
  uint8_t* const mem = image.radio_memory;
  const int16_t plan = rules.band_plan;
  const int16_t flag_833 = rules.spacing_833 ? 1 : 0;

  char extra[TEXT_RESULT_SIZE];
  copy_limited(extra, sizeof extra, text_line(keys::name_chars), TEXT_RESULT_SIZE - 1);
  for (int i = 0; i < CHANNEL_COUNT; ++i) {
    floor_to_25k(freq_of(image, i), flag_833, 1);
    normalise_name(freq_of(image, i) + CHANNEL_NAME_OFFSET, extra);
  }

  // The lowest bit decides: 0xFF becomes 1 and 2 becomes 0.
  for (int s = 0; s < SETTINGS_COUNT; ++s) mem[ADDR_SETTINGS + s] &= 1;

  // From the first edge that fails, that edge and all later ones take their
  // defaults. An edge whose digits are not all decimal fails too: it would
  // format as 0.00000 and pass the raster test.
  bool reset = false;
  for (int e = 0; e < BAND_EDGE_COUNT; ++e) {
    uint8_t* edge = edge_of(image, e);
    // Where the edges may not be set, reset holds from edge 0 on, so all four take the plan's
    // defaults.
    if (!rules.edges_settable) {
      reset = true;
    } else {
      char text[FREQ_TEXT_SIZE];
      freq_format(edge, text, sizeof text, flag_833);
      if (std::strchr(text, '*') != nullptr || freq_decode(edge) < 0) reset = true;
    }
    if (reset) band_edge_default(plan, flag_833, static_cast<int16_t>(e), edge);
  }
  // The edges form the pairs 0-1 and 2-3. One pair that is swapped or closer than 25 kHz sends
  // both pairs back to their defaults.
  if (band_too_narrow(edge_of(image, 0), edge_of(image, 1)) != 0 ||
      band_too_narrow(edge_of(image, 2), edge_of(image, 3)) != 0) {
    for (int e = 0; e < BAND_EDGE_COUNT; ++e) {
      band_edge_default(plan, flag_833, static_cast<int16_t>(e), edge_of(image, e));
    }
  }

  uint8_t* const deflt = &mem[ADDR_DEFAULT_FREQ];
  band_edge_default(plan, flag_833, TEDGE_DEFAULT_FIELD, deflt);
  // The digits are stored most significant first, so comparing bytes compares frequencies: 35 40
  // 00 (118.000 MHz) sorts below 35 40 25 (118.00833 MHz). A default outside edges 0 and 1 takes
  // the lower edge.
  if (std::memcmp(deflt, edge_of(image, 0), FREQ_BYTES) < 0 ||
      std::memcmp(edge_of(image, 1), deflt, FREQ_BYTES) < 0) {
    std::memcpy(deflt, edge_of(image, 0), FREQ_BYTES);
  }

  for (int i = 0; i < COMMENT_SIZE; ++i) {
    uint8_t& c = mem[ADDR_COMMENT + i];
    // A NUL becomes a blank too, so a short comment ends up padded to its full 16 bytes.
    if (c < 0x20 || c > 0x7F) c = ' ';
  }

  const uint8_t* const ref = reference.radio_memory;
  constexpr int fixed[] = {ADDR_FIXED_9B, ADDR_FIXED_9D, ADDR_FIXED_9F, ADDR_FIXED_A7};
  for (int addr : fixed) mem[addr] = ref[addr];
  mem[ADDR_BIT7_SET] |= 0x80;
  // Bits 7 and 6 come from the reference, the lower six stay: 0x80 there and 0x7F here give 0xBF.
  mem[ADDR_FIXED_BITS_A8] = static_cast<uint8_t>((ref[ADDR_FIXED_BITS_A8] & 0xC0) |
                                                 (mem[ADDR_FIXED_BITS_A8] & 0x3F));

  // The 16 characters end at the last byte, 0xFF; copying the literal's terminator as well would
  // write past the array.
  std::memcpy(&mem[ADDR_FORMAT_TAG], FORMAT_TAG, FORMAT_TAG_SIZE);
}
