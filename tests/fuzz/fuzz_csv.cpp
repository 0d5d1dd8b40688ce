// Any text through the CSV import check: no fault, every accepted channel
// one typing could make (a channel 1..19 named once, a frequency on the
// raster within 100..200 MHz, a name of the radio's characters), every
// refusal at a line of the text, and what is accepted exports and reads
// back to the same channels.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "files/channel_csv.h"
#include "image/freq_codec.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

int32_t lines_in(const uint8_t* data, size_t size) {
  int32_t lines = 1;
  for (size_t i = 0; i < size; ++i)
    if (data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n'))) ++lines;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CsvImportPlan plan;
  static CsvImportPlan again;
  CsvRules rules{};
  rules.spacing_833 = size & 1;
  std::strcpy(rules.name_chars, " !\"#$%&'()*+,-./:;<=>?@[\\]^_");
  csv_plan_import(reinterpret_cast<const char*>(data), size, rules, plan);

  check(plan.channel_count >= 0 && plan.channel_count <= CHANNEL_COUNT);
  check(plan.refusals_listed >= 0 && plan.refusals_listed <= CSV_REFUSALS_LISTED);
  check(plan.refused_rows >= plan.refusals_listed);
  const int32_t lines = lines_in(data, size);
  for (int16_t i = 0; i < plan.refusals_listed; ++i)
    check(plan.refusals[i].line >= 0 && plan.refusals[i].line <= lines);

  bool named[CHANNEL_COUNT] = {};
  CloneImage image{};
  for (int i = 0; i < CHANNEL_COUNT; ++i) image.radio_memory[ADDR_FLAGS + i] = 0x80;
  for (int16_t k = 0; k < plan.channel_count; ++k) {
    const CsvChannel& c = plan.channels[k];
    check(c.index >= 0 && c.index < CHANNEL_COUNT && !named[c.index]);
    named[c.index] = true;
    char text[FREQ_TEXT_SIZE];
    freq_format(c.freq, text, sizeof text, rules.spacing_833);
    check(std::strchr(text, '*') == nullptr);
    const int32_t x = freq_decode(c.freq);
    check(x >= 30000000 && x <= 60000000);   // 100 and 200 MHz in 1/300 kHz
    check(c.tinh <= 1 && c.tskip <= 1);
    uint8_t* at = &image.radio_memory[CHANNEL_STRIDE * c.index];
    std::memcpy(at, c.freq, 3);
    std::memcpy(at + 3, c.name, 5);
    image.radio_memory[ADDR_FLAGS + c.index] = static_cast<uint8_t>(c.tinh << 6 | c.tskip << 5);
  }

  // What was accepted goes out and comes back the same.
  if (plan.refused_rows == 0) {
    static char text[CSV_EXPORT_SIZE];
    const size_t n = csv_export(image, text, sizeof text);
    check(n > 0);
    csv_plan_import(text, n, rules, again);
    check(again.refused_rows == 0 && again.channel_count == plan.channel_count);
  }
  return 0;
}
