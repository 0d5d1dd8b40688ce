// Any file content through the header check and the reader, as a clone
// data file and as an exchange file: no fault, and a failed read leaves
// the edited image and the reference image as they were.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/settings_edit.h"
#include "files/clone_file.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "support/clone_fixture.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool terminated(const char* text, size_t size) { return std::memchr(text, '\0', size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static clone_fixture::Folder& folder = clone_fixture::setup();
  static const CloneImage start = *document().main;
  static const CloneImage reference = *document().reference;
  static uint8_t map[REFERENCE_MAP_SIZE];
  static const bool map_kept = (std::memcpy(map, reference_map(), sizeof map), true);
  (void)map_kept;

  folder.write("FUZZ.ICF", std::string(reinterpret_cast<const char*>(data), size));
  // The settings vary with the input, band plans no radio reports included.
  testsupport::edit_settings([&](Settings& s) {
    s.spacing_833 = size & 1;
    s.edges_settable = (size >> 1) & 1;
    s.band_plan = (size >> 2) & 7;
  });

  for (IcfMode mode : {IcfMode::clone, IcfMode::exchange}) {
    CloneInfo info;
    std::memset(&info, 0x7E, sizeof info);
    const int16_t header = icf_header("FUZZ.ICF", info, mode);
    check(header == 0 || header == HEADER_CANNOT_OPEN || header == HEADER_ERROR_REPORT ||
          header == HEADER_BAD_FORMAT || header == HEADER_OTHER_MODEL || header == HEADER_REVISION);
    if (header == HEADER_ERROR_REPORT) check(info.report_code >= 1);
    if (header == 0) {
      check(terminated(info.model, sizeof info.model) && terminated(info.revision, sizeof info.revision));
      check(std::strlen(info.comment) == 16);
    }

    std::memcpy(document().main, &start, sizeof start);
    document().main->radio_memory[0x40] ^= 0xA5;   // an unsaved edit
    const CloneImage before = *document().main;
    const int16_t result = icf_read("FUZZ.ICF", *document().main, mode, nullptr);
    check(std::memcmp(document().reference, &reference, sizeof reference) == 0);
    check(std::memcmp(reference_map(), map, sizeof map) == 0);
    check(std::memcmp(document().saved, &before, sizeof before) == 0);
    if (result != 0) {
      check(std::memcmp(document().main, &before, sizeof before) == 0);
    } else {
      // A loaded image is normalised: normalising again changes nothing.
      const CloneImage loaded = *document().main;
      image_normalise(*document().main, *document().reference, band_rules_from(settings()));
      check(std::memcmp(document().main, &loaded, sizeof loaded) == 0);
      check(terminated(document().main->model, sizeof document().main->model));
    }
  }
  return 0;
}
