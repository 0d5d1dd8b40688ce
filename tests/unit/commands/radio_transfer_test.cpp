// Transfers with the radio: identify, read and write, the commands of the
// Clone menu, and what the user is shown when they fail.
#include "platform/posix/dos_posix.h"

#include "radio_fixture.h"
#include "support/settings_edit.h"
#include "image/document.h"

using namespace link_test;
using Jobs = std::vector<std::string>;

namespace {

// 118.00833 MHz and 118.000 MHz in thirds of a kilohertz, packed.
constexpr uint8_t OFF_RASTER[3] = {0x35, 0x40, 0x25};
// At three steps to the kilohertz, 118008.33 kHz is 354025 and 118000 kHz is 354000. The six
// decimal digits are packed two to a byte, hence 35 40 25 and 35 40 00; rounding therefore changes
// the third byte alone.
constexpr uint8_t ROUNDED[3] = {0x35, 0x40, 0x00};
// Byte offset of the second channel's record. Channels count from 0 in memory, and the same offset
// serves the document's image and the fake radio's memory.
constexpr int CHANNEL_2 = 1 * CHANNEL_STRIDE;

// The parameter is a reference to an array of exactly three bytes, so a shorter or longer constant
// does not compile and the length given to memcmp always fits.
bool freq_at(const uint8_t* memory, int at, const uint8_t (&f)[3]) {
  return std::memcmp(memory + at, f, 3) == 0;
}

}  // namespace

class Transfer : public RadioTest {};

// The edges_settable flag is set to 1 beforehand, so the 0 found afterwards can only come from the
// transfer. The last check holds a successful transfer to leaving the message line empty; telling
// the user about success is left to the commands.
TEST_F(Transfer, IdentityBytesGoIntoTheSettings) {
  radio.identity_11 = 0x35;
  radio.identity_12 = 0x30;
  testsupport::edit_settings([&](Settings& s) { s.edges_settable = 1; });
  int16_t none = 0;
  CloneInfo info{};
  EXPECT_EQ(clone_transfer(TransferType::read, none, info), TransferResult::ok);
  EXPECT_EQ(settings().band_plan, 1);
  EXPECT_EQ(settings().spacing_833, 1);
  EXPECT_EQ(settings().edges_settable, 0);
  EXPECT_EQ(last_message()[0], '\0');
}

// The hook looks at the exchange file during each driver run, and the text planted beforehand
// stands for what an earlier transfer left there. If it were still there in the first run, old
// text could pass for the driver's answer.
TEST_F(Transfer, EachTransferEmptiesTheExchangeFileAndShowsItsWaitWindow) {
  std::vector<std::string> found;
  radio.during_run = [&](const std::string&) { found.push_back(exchange()); };
  set_exchange("*83\r\n");
  int16_t none = 0;
  CloneInfo info{};
  EXPECT_EQ(clone_transfer(TransferType::read, none, info), TransferResult::ok);
  // The probe and the identify find it empty; the read finds the identity.
  ASSERT_EQ(found.size(), 3u);
  // The three entries follow the order of the runs: the timing probe, the identify and the read
  // itself.
  EXPECT_EQ(found[0], "");
  EXPECT_EQ(found[1], "");
  EXPECT_EQ(found[2], radio.header());
  ASSERT_EQ(screens.size(), 3u);
  for (const std::string& screen : screens)
    EXPECT_NE(screen.find("Reading the radio"), std::string::npos) << screen;
  // The window is gone afterwards.
  repaint_screen();
  EXPECT_EQ(shown_screen().find("Reading the radio"), std::string::npos);
}

// A directory with the exchange file's own name makes creating the file fail. The result starts as
// ok, so the failure has to come from the call, and the empty list of runs shows that not even the
// timing probe was started. The call goes through the main loop because it opens an alert.
TEST_F(Transfer, AnExchangeFileThatCannotBeMadeStopsBeforeTheDriver) {
  ASSERT_TRUE(disk.make_dir("KP5730/KP5730.ICT"));
  TransferResult result = TransferResult::ok;
  in_main_loop([&] {
    int16_t none = 0;
    CloneInfo info{};
    result = clone_transfer(TransferType::read, none, info);
  });
  EXPECT_EQ(result, TransferResult::failed);
  EXPECT_TRUE(fake.process.runs.empty());
  EXPECT_TRUE(alert_of("Ecotf"));
  EXPECT_TRUE(showing("Rcerr"));
}

// A read needs a good identity, while a write goes on after report 80, a negative report or
// another revision. The job list tells the two outcomes apart: JI alone means stopped, JI followed
// by JW means the write went ahead.
TEST_F(Transfer, AnIdentityFailureStopsAReadAndOnlySomeStopAWrite) {
  const struct {
    const char* what;
    TransferType type;
    const char* report;     // identify's error report, or nullptr
    const char* revision;
    TransferResult result;
    Jobs jobs;
  } cases[] = {
      {"write, report 80", TransferType::write, "80", "0001", TransferResult::ok, {"JI", "JW"}},
      {"write, report below 100", TransferType::write, "-5", "0001", TransferResult::ok, {"JI", "JW"}},
      {"write, other revision", TransferType::write, nullptr, "0002", TransferResult::ok, {"JI", "JW"}},
      {"write, report 81", TransferType::write, "81", "0001", TransferResult::failed, {"JI"}},
      {"write, report 1", TransferType::write, "1", "0001", TransferResult::failed, {"JI"}},
      {"read, report 80", TransferType::read, "80", "0001", TransferResult::failed, {"JI"}},
      {"read, other revision", TransferType::read, nullptr, "0002", TransferResult::failed, {"JI"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fake keeps its runs, reports and revision between cases, so each is set anew here;
    // otherwise jobs() would also list the runs of the case before.
    fake.process.runs.clear();
    radio.report.clear();
    if (c.report) radio.report["JI"] = c.report;
    radio.revision = c.revision;
    radio.identity_11 = 0x30;   // no 8.33 kHz
    // Starts at 1, the opposite of what the identity byte above stands for, so a setting taken
    // over from the identity would show as 0.
    testsupport::edit_settings([&](Settings& s) { s.spacing_833 = 1; });
    // With a timing already known no JT run comes first, which keeps the expected job lists short.
    // It is given again for every case because a failure such as report 81 drops it.
    link_take_timing(1000);
    int16_t confirmed = 0;
    CloneInfo info{};
    EXPECT_EQ(clone_transfer(c.type, confirmed, info), c.result);
    EXPECT_EQ(jobs(), c.jobs);
    EXPECT_EQ(settings().spacing_833, 1);   // the identity did not reach the settings
    // An alert or message still open would carry over into the next case.
    dismiss();
  }
}

// JT comes before JI here, so a timing had been probed when the identify failed. The 0 at the end
// shows that the failure threw it away instead of keeping it for the next transfer.
TEST_F(Transfer, IdentifyReportingNoAnswerAlertsAndDropsTheTiming) {
  radio.report["JI"] = "81";
  in_main_loop([] { write_radio_command(); });
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI"}));
  EXPECT_TRUE(alert_of("Acerr81"));
  EXPECT_TRUE(showing("Rcerr81"));
  EXPECT_EQ(link_state().driver_timing, 0);
}

TEST_F(Transfer, AnotherRevisionIsReportedByTheIdentityCheck) {
  radio.revision = "0002";
  EXPECT_FALSE(read_radio());
  EXPECT_TRUE(showing("Runmodel"));
}

// When the identity is passed over, the decision about rounding rests on the spacing_833 setting
// and not on the CloneInfo the caller hands in. The two halves set the pair against each other:
// setting 1 with info 0 writes the channel as it stands, setting 0 with info 1 asks for rounding.
TEST_F(Transfer, AWriteThatGoesAheadDespiteItsIdentityRoundsByTheSettings) {
  std::memcpy(document().main->radio_memory + CHANNEL_2, OFF_RASTER, 3);
  radio.revision = "0002";   // the identity's bytes are never looked at
  radio.identity_11 = 0x30;
  link_take_timing(1000);
  testsupport::edit_settings([&](Settings& s) { s.spacing_833 = 1; });
  int16_t confirmed = 0;
  CloneInfo info{};   // identity fields 0: no 8.33 kHz
  EXPECT_EQ(clone_transfer(TransferType::write, confirmed, info), TransferResult::ok);
  EXPECT_TRUE(freq_at(radio.memory.data(), CHANNEL_2, OFF_RASTER));

  testsupport::edit_settings([&](Settings& s) { s.spacing_833 = 0; });
  // A write that goes through can set the agreement bit in this variable by itself. Left set, it
  // would let the second write round without asking.
  confirmed = 0;
  info.spacing_833 = 1;
  EXPECT_EQ(clone_transfer(TransferType::write, confirmed, info), TransferResult::needs_rounding);
}

// The first call stops after the identify: no JW run, the agreement still 0 and the image
// untouched. With the agreement given, the second call rounds the document's own image as well as
// what the radio receives, so 118.00833 MHz becomes 118.000 MHz in both.
TEST_F(Transfer, OffRasterChannelsForARadioWithout833NeedTheUsersAgreement) {
  std::memcpy(document().main->radio_memory + CHANNEL_2, OFF_RASTER, 3);
  radio.identity_11 = 0x30;
  int16_t confirmed = 0;
  CloneInfo info{};
  EXPECT_EQ(clone_transfer(TransferType::write, confirmed, info), TransferResult::needs_rounding);
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI"}));
  EXPECT_EQ(confirmed, 0);
  EXPECT_TRUE(freq_at(document().main->radio_memory, CHANNEL_2, OFF_RASTER));

  // The caller gives the agreement by setting this bit before it calls again; the same variable
  // carries the transfer's answer back.
  confirmed = WRITE_ROUNDING_AGREED;
  EXPECT_EQ(clone_transfer(TransferType::write, confirmed, info), TransferResult::ok);
  EXPECT_TRUE(freq_at(document().main->radio_memory, CHANNEL_2, ROUNDED));
  EXPECT_TRUE(freq_at(radio.memory.data(), CHANNEL_2, ROUNDED));
  EXPECT_EQ(radio.written.substr(0, 10), "20780000\r\n");
}

// The agreement is passed by reference and comes back set although the caller gave 0 and nobody
// was asked. Code that keeps the value between writes must therefore clear it before a new one.
TEST_F(Transfer, NothingToRoundConfirmsTheWriteItself) {
  int16_t confirmed = 0;
  CloneInfo info{};
  EXPECT_EQ(clone_transfer(TransferType::write, confirmed, info), TransferResult::ok);
  EXPECT_EQ(confirmed, WRITE_ROUNDING_AGREED);
}

// The fault is injected while JI runs, after the exchange files for the probe and the identify
// have been made, so it strikes when the image is to be written out for the driver. The missing JW
// shows that the radio is not touched.
TEST_F(Transfer, AnImageThatCannotBeHandedOverIsNeverWritten) {
  radio.during_run = [](const std::string& job) {
    if (job == "JI") platform::dos_inject_fault(platform::DOS_FAULT_WRITE);
  };
  in_main_loop([] { write_radio_command(); });
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI"}));
  EXPECT_TRUE(alert_of("Ecotf"));
  EXPECT_TRUE(showing("Rcerr"));
  EXPECT_EQ(fake.speaker.tones().front().first, 440);   // the failure tones
}

// The replaced run returns -1 with error 8, the DOS code for insufficient memory. The timing is
// given beforehand so that the identify, not the probe, is the first run to meet the failure.
TEST_F(Transfer, ADriverThatDoesNotStartForWantOfMemoryIsNamed) {
  link_take_timing(1000);
  fake.process.on_run = [](const std::vector<std::string>&, bool, int& error) {
    error = 8;
    return -1;
  };
  EXPECT_FALSE(read_radio());
  EXPECT_EQ(link_state().spawn_error, 8);
  EXPECT_TRUE(showing("Rnomem"));
}

class ReadRadio : public RadioTest {};

// Channel 2 is given 36 00 00, which is 360000 thirds of a kilohertz. Besides taking over the
// memory, the command requests the root sheet, and its first tone is 988, where a failure starts
// with 440.
TEST_F(ReadRadio, TheRadiosMemoryBecomesTheImageAndCountsAsModified) {
  radio.memory[CHANNEL_2] = 0x36;   // 120.000 MHz
  radio.memory[CHANNEL_2 + 1] = 0x00;
  radio.memory[CHANNEL_2 + 2] = 0x00;
  radio.memory[ADDR_FLAGS + 1] = 0;   // in use
  in_main_loop([] { read_radio_command(); });
  EXPECT_EQ(main_memory(), radio.memory);
  EXPECT_TRUE(document().modified);
  EXPECT_TRUE(showing("Rclok"));
  EXPECT_EQ(sheet_request().mode, PostMode::root);
  EXPECT_EQ(fake.speaker.tones().front().first, 988);
}

// The radio's memory differs from the image, so data that slipped through a failed read would show
// in the comparison.
TEST_F(ReadRadio, AFailedReadLeavesTheImageAsItWas) {
  // Built before the memory is changed below and kept outside the table, because the third case's
  // arrangement captures it by reference.
  const std::string missing = radio.read_answer_with_a_line_missing();
  radio.memory[CHANNEL_2] = 0x36;
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* message;
    const char* alert;   // or nullptr
  } cases[] = {
      {"exit status", [&] { radio.exit_status["JR"] = 3; }, "Rcrerr", nullptr},
      {"error report", [&] { radio.report["JR"] = "82"; }, "Rcerr82", "Acerr82"},
      {"lines missing", [&] { radio.answer["JR"] = missing; }, "Rsmap", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes back the fault of the case before, so that each failure is seen alone. It has to come
    // before arrange, which it would otherwise undo.
    radio.answer_normally();
    c.arrange();
    const Memory before = main_memory();
    // The flag is cleared so that a failed read that marks the document as modified is noticed.
    document_set_modified(false);
    in_main_loop([] { read_radio_command(); });
    EXPECT_EQ(main_memory(), before);
    EXPECT_FALSE(document().modified);
    EXPECT_TRUE(showing(c.message)) << last_message();
    if (c.alert) {
      EXPECT_TRUE(alert_of(c.alert));
    }
    EXPECT_EQ(fake.speaker.tones().front().first, 440);
    dismiss();
    // The check looks at the first tone recorded, which would otherwise still be the one from the
    // case before.
    fake.speaker.events.clear();
  }
}

class WriteRadio : public RadioTest {
 protected:
  // The row of the open box that holds `text`, "" when none does.
  static std::string box_row_with(const std::string& text) {
    // With no box open the loop does not run and the result is empty. Rows come trimmed from
    // alert_row, so a caller can also test what a row begins with.
    Window* box = text_box_window();
    for (int r = 0; box != nullptr && r < box->buf_rows; ++r) {
      const std::string row = alert_row(r);
      if (row.find(text) != std::string::npos) return row;
    }
    return "";
  }
};

// The channel goes through unrounded because the fake radio's usual identity allows 8.33 kHz. A
// completed write makes the saved copy equal to the image, so the document counts as saved.
TEST_F(WriteRadio, WhatIsWrittenReadsBackTheSame) {
  std::memcpy(document().main->radio_memory + CHANNEL_2, OFF_RASTER, 3);
  document().main->radio_memory[ADDR_FLAGS + 1] = 0;
  std::memcpy(document().main->radio_memory + ADDR_COMMENT, "ROUND TRIP      ", COMMENT_SIZE);
  in_main_loop([] { write_radio_command(); });
  EXPECT_TRUE(showing("Rclok"));
  EXPECT_TRUE(alert_of("Acerr83"));
  EXPECT_EQ(radio.memory, main_memory());
  EXPECT_EQ(std::memcmp(document().saved, document().main, sizeof(CloneImage)), 0);
  EXPECT_EQ(fake.speaker.tones().front().first, 988);
  dismiss();

  // Puts the reference image in place of the written one, so the comparison below can succeed only
  // if the read really brings the data back.
  std::memcpy(document().main, document().reference, sizeof(CloneImage));
  EXPECT_TRUE(read_radio());
  EXPECT_EQ(main_memory(), radio.memory);
  EXPECT_TRUE(freq_at(document().main->radio_memory, CHANNEL_2, OFF_RASTER));
}

// The driver runs JW, but without its confirmation the write counts as failed, and no JR run
// follows to read the radio back.
TEST_F(WriteRadio, AWriteTheDriverDoesNotConfirmHasFailed) {
  radio.confirm_write = false;
  in_main_loop([] { write_radio_command(); });
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI", "JW"}));
  EXPECT_TRUE(showing("Rcwerr"));
  EXPECT_EQ(fake.speaker.tones().front().first, 440);
}

// An agreement left from an earlier write must not skip the question. The command stops after JI,
// requests the question sheet and makes no sound, since the write has neither succeeded nor failed
// yet.
TEST_F(WriteRadio, TheQuestionAboutRoundingWritesOnYes) {
  std::memcpy(document().main->radio_memory + CHANNEL_2, OFF_RASTER, 3);
  radio.identity_11 = 0x30;
  radio_commands_reset({WRITE_ROUNDING_AGREED});   // left from an earlier write
  in_main_loop([] { write_radio_command(); });
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI"}));
  EXPECT_EQ(sheet_request().target, sheet_at(SheetId::question));
  EXPECT_EQ(question_action(true), &write_radio);
  // The action for Yes is plain write_radio, which takes no arguments, so the agreement has to be
  // waiting in the shared state by the time the question is asked.
  EXPECT_EQ(radio_commands_state().write_confirmed & WRITE_ROUNDING_AGREED, WRITE_ROUNDING_AGREED);
  EXPECT_TRUE(fake.speaker.tones().empty());

  sheet_request_clear();
  // Calls the action directly, as the answer Yes would. The identify runs again because the write
  // starts over, but the timing probe does not, its result being kept from the first attempt.
  question_action(true)();
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI", "JI", "JW", "JR"}));
  EXPECT_TRUE(freq_at(radio.memory.data(), CHANNEL_2, ROUNDED));
  EXPECT_TRUE(freq_at(document().main->radio_memory, CHANNEL_2, ROUNDED));
  EXPECT_EQ(std::memcmp(document().saved, document().main, sizeof(CloneImage)), 0);
}

// Channel 2 on 120.000 MHz in the image; a radio that, read back, holds
// 120.050 MHz there.
constexpr uint8_t MHZ_120[3] = {0x36, 0x00, 0x00};

// The radio's memory is changed during the JR run, after JW has stored the image; an earlier
// change would be overwritten by the write. 120.050 MHz is 360150 thirds of a kilohertz, packed 36
// 01 50, so the last two bytes are enough. The channel is marked as in use, and 120.000 MHz needs
// no rounding question.
void image_on_120_and_a_radio_that_keeps_120_05(FakeRadio& radio) {
  std::memcpy(document().main->radio_memory + CHANNEL_2, MHZ_120, 3);
  document().main->radio_memory[ADDR_FLAGS + 1] = 0;
  radio.during_run = [&radio](const std::string& job) {
    if (job != "JR") return;
    radio.memory[CHANNEL_2 + 1] = 0x01;
    radio.memory[CHANNEL_2 + 2] = 0x50;
  };
}

// A difference found on reading back turns a confirmed write into a reported failure, with the
// list in place of the usual alert. The row for channel 2 holds both frequencies, and the image is
// not replaced by what the radio returned.
TEST_F(WriteRadio, AReadBackThatDiffersListsItAndKeepsWhatWasWritten) {
  image_on_120_and_a_radio_that_keeps_120_05(radio);
  in_main_loop([] { write_radio_command(); });
  const Memory written = main_memory();
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI", "JW", "JR"}));
  ASSERT_TRUE(alert_of("Erbdiff")) << "the list, not the driver's word that the radio took it";
  const std::string row = box_row_with("120.05000");
  EXPECT_NE(row.find("120.00000"), std::string::npos) << row;
  EXPECT_EQ(row.rfind("2 ", 0), 0u) << row;
  EXPECT_NE(box_row_with("Written"), "");
  EXPECT_TRUE(showing("Rrbdiff"));
  EXPECT_EQ(fake.speaker.tones().front().first, 440);
  // The image stays what was written, and counts as written.
  EXPECT_TRUE(freq_at(document().main->radio_memory, CHANNEL_2, MHZ_120));
  EXPECT_EQ(main_memory(), written);
  EXPECT_EQ(std::memcmp(document().saved, document().main, sizeof(CloneImage)), 0);
}

// The alert names the read's own error, report 82, while the message line speaks of the check. The
// failure tone sounds even though the driver confirmed the write.
TEST_F(WriteRadio, AReadBackThatFailsSaysTheWriteNeedsChecking) {
  radio.report["JR"] = "82";
  in_main_loop([] { write_radio_command(); });
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI", "JW", "JR"}));
  EXPECT_TRUE(alert_of("Acerr82"));
  EXPECT_TRUE(showing("Rrbfail"));
  EXPECT_EQ(fake.speaker.tones().front().first, 440);
}

// Uses the same radio that would return a different frequency. Without the JR run the difference
// cannot be found, so the driver's confirmation decides and success is reported.
TEST_F(WriteRadio, WithTheCheckOffTheRadioIsNotReadBack) {
  image_on_120_and_a_radio_that_keeps_120_05(radio);
  Options off = options();
  off.readback_check = false;
  options_set(off);
  in_main_loop([] { write_radio_command(); });
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI", "JW"}));
  EXPECT_TRUE(alert_of("Acerr83"));
  EXPECT_TRUE(showing("Rclok"));
}

class ReadBackup : public RadioTest {
 protected:
  std::string backup(const char* name) const { return disk.read(std::string(".state/backups/") + name); }
};

// The file's name is made from the fake clock's date and time and from the port, where choice 1
// gives COM2, so choices count from 0. Hyphens separate the time, as a colon is not allowed in a
// DOS file name.
TEST_F(ReadBackup, EveryReadLeavesOneAsSaveWouldWriteIt) {
  radio.memory[CHANNEL_2] = 0x36;
  radio.memory[ADDR_FLAGS + 1] = 0;
  testsupport::edit_settings([&](Settings& s) { s.port_choice = 1; });
  in_main_loop([] { read_radio_command(); });
  EXPECT_TRUE(showing("Rclok"));
  const std::string kept = backup("2026-12-25T10-42-07-COM2.ICF");
  ASSERT_FALSE(kept.empty());
  // The same image is saved under a DOS path and read back through the disk's own path to that
  // file, so the two files can be compared byte for byte.
  ASSERT_TRUE(icf_write("C:\\DATA\\SAVED.ICF", *document().main, IcfMode::clone, 1, 0));
  EXPECT_EQ(kept, disk.read("DATA/SAVED.ICF"));
}

// Without a date and time there is nothing to name the backup by. The read still counts as a
// success, with the image taken over and the success tone, and only the message differs: Rbkerr in
// place of Rclok. Not even the backup folder is made.
TEST_F(ReadBackup, ABackupThatCannotBeWrittenLeavesTheReadStanding) {
  radio.memory[CHANNEL_2] = 0x36;
  radio.memory[ADDR_FLAGS + 1] = 0;
  fake.clock.has_date_time = false;
  in_main_loop([] { read_radio_command(); });
  EXPECT_EQ(main_memory(), radio.memory);
  EXPECT_TRUE(document().modified);
  EXPECT_TRUE(showing("Rbkerr"));
  EXPECT_EQ(fake.speaker.tones().front().first, 988);
  EXPECT_FALSE(disk.exists(".state/backups"));
}

class RadioInfo : public RadioTest {};

// In resource text a backquote starts an attribute code, but here it belongs to the radio's data
// and must appear with the letter after it. The control byte and the trailing blanks do not show
// in the row. The identify alone supplies the comment, so no JR run is needed.
TEST_F(RadioInfo, ShowsTheRadiosCommentAsItStands) {
  radio.comment = "GATE `B 7 \x01      ";
  in_main_loop([] { radio_info_command(); });
  EXPECT_EQ(jobs(), (Jobs{"JT", "JI"}));
  ASSERT_TRUE(alert_of("info"));
  EXPECT_EQ(alert_row(2), "Comment: GATE `B 7");
  EXPECT_EQ(fake.speaker.tones().front().first, 988);
}

TEST_F(RadioInfo, FailuresReportThroughTheLink) {
  const struct {
    const char* what;
    std::function<void()> arrange;
    const char* alert;     // or nullptr
    const char* message;   // or nullptr
  } cases[] = {
      {"no answer", [&] { radio.report["JI"] = "81"; }, "Acerr81", "Rcerr81"},
      {"exit status", [&] { radio.exit_status["JI"] = 3; }, nullptr, nullptr},
      {"other model", [&] { radio.model = "2079"; }, nullptr, "Runmodel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fake drops the faults of the case before; arrange must therefore come after it. The
    // recorded tones are cleared too, because the check below looks at the first one.
    radio = FakeRadio{};
    fake.speaker.events.clear();
    c.arrange();
    in_main_loop([] { radio_info_command(); });
    if (c.alert)
      EXPECT_TRUE(alert_of(c.alert));
    else
      EXPECT_FALSE(alert_of("info"));
    if (c.message) {
      EXPECT_TRUE(showing(c.message)) << last_message();
    }
    EXPECT_EQ(fake.speaker.tones().front().first, 440);
    dismiss();
  }
}
