// What the commands do after the main image was replaced or normalised.
#include <cstring>

#include "commands/image_events.h"
#include "editor_fixture.h"
#include "image/document.h"
#include "sheets/screen_order.h"

using namespace editor_test;

TEST_F(EditorTest, AfterTheImageIsReplacedCellsReadItAfreshAndScreensTakeTheirDefaultOrder) {
  start();
  const std::string before = cell(SheetId::left_pane, ColumnKind::channel_freq, 0);   // the frequency of channel 1
  ASSERT_EQ(before.find("124.000"), std::string::npos);
  std::memcpy(memory(), "\x37\x20\x00", 3);    // 124.000
  // The dispatcher keeps the channel it rendered last, so the change does
  // not show yet.
  ASSERT_EQ(cell(SheetId::left_pane, ColumnKind::channel_freq, 0), before);
  screen_order_set({SheetId::mode_table, SCREEN_ORDER_END});

  after_image_replaced();
  const std::string after = cell(SheetId::left_pane, ColumnKind::channel_freq, 0);
  EXPECT_NE(after.find("124.000"), std::string::npos) << after;
  EXPECT_EQ(std::memcmp(screen_order(), default_screen_order, sizeof default_screen_order), 0);
}
