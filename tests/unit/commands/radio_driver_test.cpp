// The clone driver's command lines, the timing probe, the result codes and
// the UART FIFOs.
#include "radio_fixture.h"
#include "support/settings_edit.h"

using namespace link_test;
using Args = std::vector<std::string>;

namespace {

const Args PROBE = {"KP5730CL", "KP5730.ICT", "/S", "/JT"};

// Whole argument lists are compared, so the order counts: port, job, timing, the fixed options,
// and "/W" at the very end for a write.
Args transfer_args(const char* port, const char* job, const char* timing, bool write = false) {
  Args a = {"KP5730CL", "KP5730.ICT", port, job, timing, "/S", "/B10"};
  if (write) a.push_back("/W");
  return a;
}

}  // namespace

class DriverArgs : public RadioTest {};

TEST_F(DriverArgs, FirstReadProbesIdentifiesAndReadsFromTheProgramFolder) {
  // The probe's answer has to come back as "/T1234" in both runs that follow it.
  radio.probe_answer = "1234";
  EXPECT_TRUE(read_radio());
  ASSERT_EQ(fake.process.runs.size(), 3u);
  EXPECT_EQ(fake.process.runs[0], PROBE);
  EXPECT_EQ(fake.process.runs[1], transfer_args("/P1,9600", "/JI2078,0000", "/T1234"));
  EXPECT_EQ(fake.process.runs[2], transfer_args("/P1,9600", "/JR2078,0001,,,,0", "/T1234"));
  // The driver must be started from the program folder by its own name, without a search along the
  // path.
  EXPECT_FALSE(path_searched);
  for (const std::string& dir : run_dirs) EXPECT_EQ(dir, "C:\\KP5730");
  EXPECT_EQ(link_state().driver_timing, 1234);

  // The timing value is kept: the next transfer runs the driver twice.
  fake.process.runs.clear();
  EXPECT_TRUE(read_radio());
  EXPECT_EQ(jobs(), (std::vector<std::string>{"JI", "JR"}));
}

TEST_F(DriverArgs, WriteOnComTwoPassesThePortDigitAndTheWriteOption) {
  // The setting counts from 0 while the driver counts from 1, so choice 1 gives "/P2".
  testsupport::edit_settings([&](Settings& s) { s.port_choice = 1; });
  // A timing value already in hand makes the probe unnecessary, hence two runs and not three. The
  // negative value shows that the sign is passed on.
  link_take_timing(-7);
  int16_t confirmed = 0;
  CloneInfo info{};
  EXPECT_EQ(clone_transfer(TransferType::write, confirmed, info), TransferResult::ok);
  ASSERT_EQ(fake.process.runs.size(), 2u);
  EXPECT_EQ(fake.process.runs[0], transfer_args("/P2,9600", "/JI2078,0000", "/T-7"));
  EXPECT_EQ(fake.process.runs[1], transfer_args("/P2,9600", "/JW2078,0000,,,,0", "/T-7", true));
}

TEST_F(DriverArgs, AComsetLineWithoutItsPortDigitRunsNoTransfer) {
  std::string ovl = disk.read("KP5730/KP5730.OVL");
  const size_t at = ovl.find("#comset\r\n/P1,9600");
  ASSERT_NE(at, std::string::npos);
  // Replaces 17 characters, 9 for the key line with its CR LF and 8 for "/P1,9600", so the port
  // line breaks off right after "/P".
  ovl.replace(at, 17, "#comset\r\n/P");
  disk.write("KP5730/KP5730.OVL", ovl);
  open_text_resources();
  // With a timing value present no probe is due, so the empty run list below shows that the
  // transfer itself was refused.
  link_take_timing(1000);
  int16_t none = 0;
  CloneInfo info{};
  EXPECT_EQ(clone_transfer(TransferType::identify, none, info), TransferResult::failed);
  EXPECT_TRUE(fake.process.runs.empty());
  EXPECT_TRUE(showing("Rcerr"));
}

class Probe : public RadioTest {};

TEST_F(Probe, AnswersTakeTheLeadingDecimalNumberOfTheFirstLine) {
  const struct {
    const char* answer;
    // Too large a number stops at INT32_MAX. The 18-digit answer is cut to 123456789012345, which
    // is still far above it.
    int32_t timing;
  } cases[] = {
      {"1000\r\n", 1000},   {"  42 ticks\r\n", 42}, {"-3\r\n", -3},
      {"fast\r\n", 0},      {"", 0},                {"99999999999\r\n", INT32_MAX},
      {"123456789012345678\r\n", INT32_MAX},   // only 15 characters are read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    radio.answer["JT"] = c.answer;
    in_main_loop([&] { EXPECT_EQ(driver_probe(radio_report()), c.timing); });
    // No number is a failed link, said at once.
    if (c.timing == 0)
      EXPECT_TRUE(showing("Rcerr")) << last_message();
    else
      EXPECT_EQ(last_message()[0], '\0');
    dismiss();
  }
}

TEST_F(Probe, AnEarlierRunsAnswerIsNotTakenForTheProbes) {
  // The leftover text would read as the number 20780001. The probe must return 0 instead, although
  // the driver leaves it no new answer.
  set_exchange("20780001\r\n");
  radio.exit_status["JT"] = 3;   // writes nothing
  EXPECT_EQ(driver_probe(radio_report()), 0);
}

TEST_F(Probe, ADriverThatFailsIsNotAskedForItsAnswer) {
  // The run leaves a perfectly good number behind, so only the exit status can be the reason for
  // the 0.
  radio.during_run = [&](const std::string&) { set_exchange("1000\r\n"); };
  radio.exit_status["JT"] = 1;
  in_main_loop([] { EXPECT_EQ(driver_probe(radio_report()), 0); });
  EXPECT_TRUE(showing("Rcerr"));
}

TEST_F(Probe, ANonNumericAnswerStopsTheTransferAfterTheProbe) {
  radio.probe_answer = "busy";
  int16_t none = 0;
  CloneInfo info{};
  EXPECT_EQ(clone_transfer(TransferType::read, none, info), TransferResult::failed);
  // Without a timing value neither the identify nor the read may start, so the probe is the only
  // job.
  EXPECT_EQ(jobs(), (std::vector<std::string>{"JT"}));
  EXPECT_EQ(link_state().driver_timing, 0);
  EXPECT_TRUE(showing("Rcerr")) << "a failure, not a wait";
}

TEST_F(Probe, FailuresToStartAlertAndShowTheLinkFailed) {
  const struct {
    const char* what;
    // The first case is one byte short of 64 KB and is refused before any start, so it counts no
    // run. The others have plenty of memory and fail in DOS, where error 8 is insufficient memory
    // and 2 is file not found.
    uint32_t memory;
    int dos_error;   // 0: the driver runs
    const char* alert;
    size_t runs;
  } cases[] = {
      {"less memory than clmem", 64 * 1024 - 1, 0, "Enomem", 0},
      {"no memory to start", 512 * 1024, 8, "Enomem", 1},
      {"no such program", 512 * 1024, 2, "Etbase", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.process.runs.clear();
    fake.process.memory = c.memory;
    fake.process.on_run = [&](const Args&, bool, int& error) {
      error = c.dos_error;
      return c.dos_error != 0 ? -1 : 0;
    };
    // Starts at a value the probe must not return here, so the 0 below is known to come from the
    // call.
    int32_t timing = -1;
    in_main_loop([&] { timing = driver_probe(radio_report()); });
    EXPECT_EQ(timing, 0);
    EXPECT_EQ(fake.process.runs.size(), c.runs);
    EXPECT_TRUE(alert_of(c.alert));
    EXPECT_TRUE(showing("Rcerr"));
    dismiss();
  }
}

// Each row: the code, the message line key (or none), the alert key (or
// none), whether the timing value is dropped.
class ResultCodes : public RadioTest {};

TEST_F(ResultCodes, EachCodeShowsItsMessagesAndDropsTheTimingWhenTheTableSays) {
  const struct {
    int16_t code;
    const char* message;
    const char* alert;
    bool resets;
  } cases[] = {
      {0, nullptr, nullptr, false},        {101, "Rcerr1", nullptr, false},
      {181, "Rcerr81", "Acerr81", true},   {182, "Rcerr82", "Acerr82", true},
      {183, "Rclok", "Acerr83", false},    {184, "Rcerr", "Acerr82", false},
      {1001, "Rnoee", nullptr, true},      {1002, "Reeovr", nullptr, true},
      {100, "Rcerr", "Acerr82", false},    {102, "Rcerr", "Acerr82", true},
      {180, "Rcerr", "Acerr82", true},     {999, "Rcerr", "Acerr82", true},
      {1, nullptr, "Acerr82", false},      {99, nullptr, "Acerr82", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    dismiss();
    // Set again for each code, so that a dropped value reads 0 and a kept one 500, whatever the
    // previous code did.
    link_take_timing(500);
    in_main_loop([&] { driver_error_message(static_cast<DriverResult>(c.code)); });
    if (c.message)
      EXPECT_TRUE(showing(c.message)) << last_message();
    else
      EXPECT_EQ(last_message()[0], '\0');
    if (c.alert)
      EXPECT_TRUE(alert_of(c.alert));
    else
      EXPECT_EQ(text_box_window(), nullptr);
    EXPECT_EQ(link_state().driver_timing, c.resets ? 0 : 500);
  }
}

TEST_F(ResultCodes, AShownMessageAndAnOpenBoxAreLeftAsTheyAre) {
  in_main_loop([] {
    // Message and box are put up first, so driver_error_message() finds both places taken and may
    // replace neither.
    show_message("earlier");
    show_text_box("Acerr83");
    driver_error_message(DriverResult::no_answer);
  });
  EXPECT_STREQ(last_message(), "earlier");
  EXPECT_TRUE(alert_of("Acerr83"));
  EXPECT_EQ(link_state().driver_timing, 0);
}

class UartFifo : public RadioTest {};

TEST_F(UartFifo, TurnsTheFifosOffOnlyWhenBothFifoBitsAreSet) {
  const struct {
    int16_t port;
    // The two top bits, 0xC0, report working FIFOs. 0xC1 has both, 0x81 and 0x41 have one each and
    // must cause no write.
    uint8_t identification;
    bool written;
  } cases[] = {
      {0, 0xC1, true}, {1, 0xC1, true}, {0, 0x81, false}, {0, 0x41, false},
      {2, 0xC1, false}, {-1, 0xC1, false},
  };
  const uint16_t bases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    fake.ports.writes.clear();
    // All four ports get an address, so port 2 is left alone because of its number and not because
    // its address is unknown.
    std::copy(std::begin(bases), std::end(bases), fake.ports.bases);
    // On a PC UART, base + 2 reads as the interrupt identification and writes as the FIFO control,
    // so for the first port both are at 0x3FA. Writing 0 there turns the FIFOs off.
    for (uint16_t b : bases) fake.ports.registers[static_cast<uint16_t>(b + 2)] = c.identification;
    uart_fifo_off(c.port);
    if (c.written) {
      ASSERT_EQ(fake.ports.writes.size(), 1u);
      EXPECT_EQ(fake.ports.writes[0].first, bases[c.port] + 2);
      EXPECT_EQ(fake.ports.writes[0].second, 0);
    } else {
      EXPECT_TRUE(fake.ports.writes.empty());
    }
  }
}

TEST_F(UartFifo, APortTheBiosDoesNotListIsLeftAlone) {
  // With no base set, adding 2 to zero would lead to register 2. It is given the value that
  // invites a write, so a missing check for a zero base would show.
  fake.ports.registers[2] = 0xC1;
  uart_fifo_off(0);
  EXPECT_TRUE(fake.ports.writes.empty());
}

TEST_F(UartFifo, EveryTransferTurnsTheChosenPortsFifosOffBeforeTheDriverRuns) {
  testsupport::edit_settings([&](Settings& s) { s.port_choice = 1; });
  fake.ports.bases[1] = 0x2F8;
  fake.ports.registers[0x2FA] = 0xC1;
  std::vector<size_t> writes_at_run;
  // Records how many port writes had happened when each driver run began. That proves the order,
  // which the total alone could not.
  radio.during_run = [&](const std::string&) { writes_at_run.push_back(fake.ports.writes.size()); };
  EXPECT_TRUE(read_radio());
  // Not before the probe; before the identify and before the read.
  EXPECT_EQ(writes_at_run, (std::vector<size_t>{0, 1, 2}));
}
