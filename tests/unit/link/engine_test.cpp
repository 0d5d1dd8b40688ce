// The link on its own: what it asks its caller to show, in order, and
// reads and writes as plain calls that hand back the image and outcome.
#include "support/link_fixture.h"
#include "image/document.h"

using namespace link_test;
using Requests = std::vector<std::string>;

namespace {

// The callbacks below are lambdas without captures, so the record they add to has to live outside
// the tests.
Requests requests;

const char* type_name(TransferType type) {
  return type == TransferType::identify ? "identify" : type == TransferType::read ? "read" : "write";
}

// The lambdas are matched to the members of LinkReport by position, so their order here must
// follow its declaration. Each adds one line to requests, which lets a test compare a whole
// exchange, order included, with a list of strings.
constexpr LinkReport RECORDING = {
    [](const char* key) { requests.push_back(std::string("show ") + key); },
    [] { requests.push_back("clear"); },
    [](const char* key) { requests.push_back(std::string("alert ") + key); },
    [](DriverResult r) { requests.push_back("driver " + std::to_string(static_cast<int>(r))); },
    [](int16_t bits) { requests.push_back("identity " + std::to_string(bits)); },
    [](TransferType t) { requests.push_back(std::string("begin ") + type_name(t)); },
    [](TransferType t, TransferResult r) {
      requests.push_back(std::string("end ") + type_name(t) + (r == TransferResult::ok ? " ok" : " failed"));
    },
    [] { requests.push_back("refresh"); },
};

// Channels are laid out from offset 0, so the second one starts one stride in.
constexpr int CHANNEL_2 = 1 * CHANNEL_STRIDE;

}  // namespace

class Engine : public LinkTest {
 protected:
  // Google Test builds a new fixture for each test, so the shared record starts empty every time.
  Engine() { requests.clear(); }
};

TEST_F(Engine, AReadAsksForItsWaitsAroundTheIdentifyAndHandsBackTheImage) {
  radio.memory[CHANNEL_2] = 0x36;
  radio.memory[ADDR_FLAGS + 1] = 0;
  CloneInfo info{};
  const ReadOutcome read = link_read(*document().main, info, RECORDING);
  EXPECT_EQ(read.result, TransferResult::ok);
  EXPECT_EQ(read.driver, DriverResult::none);
  EXPECT_EQ(read.file_bits, 0);
  EXPECT_EQ(main_memory(), radio.memory);
  EXPECT_STREQ(info.comment, "TOWER 1         ");
  // JT is the timing probe, JI the identify and JR the read. The probe leaves no trace in
  // requests, while the identify has its own begin and end nested inside those of the read.
  EXPECT_EQ(jobs(), (std::vector<std::string>{"JT", "JI", "JR"}));
  EXPECT_EQ(requests, (Requests{"begin read", "refresh", "begin identify", "refresh", "clear",
                                "end identify ok", "clear", "end read ok"}));
  EXPECT_EQ(link_state().driver_timing, 1000);
}

TEST_F(Engine, AFailedReadSaysWhereItFailedAndLeavesTheImage) {
  const std::string missing = radio.read_answer_with_a_line_missing();
  radio.memory[CHANNEL_2] = 0x36;
  // A fault in the identify is reported through the driver callback, where "81" arrives as 181. A
  // fault reported by the read job is handed back in the outcome instead, together with a file
  // bit, and causes no callback.
  const struct {
    const char* what;
    std::function<void()> arrange;
    DriverResult driver;
    int16_t file_bits;
    Requests reported;   // besides the waits
  } cases[] = {
      {"exit status", [&] { radio.exit_status["JR"] = 3; }, DriverResult::none, 0, {}},
      {"identify's report", [&] { radio.report["JI"] = "81"; }, DriverResult::no_answer, 0, {"driver 181"}},
      {"read's report", [&] { radio.report["JR"] = "82"; }, DriverResult::refused, ICF_ERROR_REPORT, {}},
      {"lines missing", [&] { radio.answer["JR"] = missing; }, DriverResult::none, ICF_MAP_MISSING, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fault of the previous case must be gone first: a leftover "82" for JR would spoil the
    // last case, which expects no driver result.
    radio.answer_normally();
    c.arrange();
    requests.clear();
    const Memory before = main_memory();
    CloneInfo info{};
    const ReadOutcome read = link_read(*document().main, info, RECORDING);
    EXPECT_EQ(read.result, TransferResult::failed);
    EXPECT_EQ(read.driver, c.driver);
    EXPECT_EQ(read.file_bits, c.file_bits);
    EXPECT_EQ(main_memory(), before);
    Requests reported;
    // Only lines beginning with driver, show or alert are kept. Begin, end, clear, refresh and
    // identity lines drop out, so reported covers messages and not the course of the waits.
    for (const std::string& r : requests)
      if (r.rfind("driver", 0) == 0 || r.rfind("show", 0) == 0 || r.rfind("alert", 0) == 0)
        reported.push_back(r);
    EXPECT_EQ(reported, c.reported);
    // The wait is over before the exchange file is read.
    EXPECT_EQ(requests.back(), c.file_bits != 0 ? "end read ok" : "end read failed");
  }
}

TEST_F(Engine, AWriteAndAReadBackAreTwoCalls) {
  document().main->radio_memory[CHANNEL_2] = 0x36;
  document().main->radio_memory[ADDR_FLAGS + 1] = 0;
  std::memcpy(document().main->radio_memory + ADDR_COMMENT, "READ BACK       ", COMMENT_SIZE);
  const Memory sent = main_memory();
  int16_t confirmed = 0;
  CloneInfo info{};
  EXPECT_EQ(run_transfer(TransferType::write, confirmed, info, *document().main, RECORDING), TransferResult::ok);
  EXPECT_EQ(confirmed, WRITE_ROUNDING_AGREED);
  EXPECT_EQ(requests.end()[-2], "driver 183");   // the driver's confirmation, for the caller to show
  EXPECT_EQ(radio.memory, sent);

  // Main is overwritten with the reference image, so that what is compared with sent below has
  // come through the read and is not left over from the write.
  std::memcpy(document().main, document().reference, sizeof(CloneImage));
  requests.clear();
  const ReadOutcome back = link_read(*document().main, info, RECORDING);
  EXPECT_EQ(back.result, TransferResult::ok);
  EXPECT_EQ(main_memory(), sent);
  // The write accounts for JT, JI and JW, and the read for the second JI and JR. The timing found
  // by the first call is kept, but the radio is identified again.
  EXPECT_EQ(jobs(), (std::vector<std::string>{"JT", "JI", "JW", "JI", "JR"}));
}

TEST_F(Engine, AReadBackIsTheReadJobAloneAndKeepsEveryByteAsTheRadioHoldsIt) {
  // Bits no cell shows, which a normalised read would clear, and a
  // channel off the 25 kHz raster for a radio that takes only 25 kHz.
  radio.memory[ADDR_SETTINGS] = 0x03;
  radio.memory[CHANNEL_2] = 0x35;
  radio.memory[CHANNEL_2 + 1] = 0x40;
  radio.memory[CHANNEL_2 + 2] = 0x25;
  radio.identity_11 = 0x30;
  // With the timing given beforehand no JT is needed, and the job list below shows that a read
  // back skips the identify as well.
  link_take_timing(1000);
  CloneImage back{};
  // The read goes into a separate image; this copy serves to show that the document's main image
  // is left untouched.
  const CloneImage main_before = *document().main;
  const ReadOutcome read = link_read_back(back, RECORDING);
  EXPECT_EQ(read.result, TransferResult::ok);
  EXPECT_EQ(jobs(), (std::vector<std::string>{"JR"}));
  EXPECT_TRUE(std::equal(radio.memory.begin(), radio.memory.end(), back.radio_memory));
  EXPECT_EQ(std::memcmp(document().main, &main_before, sizeof(CloneImage)), 0);
  EXPECT_EQ(requests, (Requests{"begin read", "refresh", "clear", "end read ok"}));

  // Its failures come back as a read's do, the image left as it was.
  radio.report["JR"] = "82";
  const CloneImage kept = back;
  const ReadOutcome failed = link_read_back(back, RECORDING);
  EXPECT_EQ(failed.result, TransferResult::failed);
  EXPECT_EQ(failed.driver, DriverResult::refused);
  EXPECT_EQ(std::memcmp(&back, &kept, sizeof(CloneImage)), 0);
}

TEST_F(Engine, TheProbeRunsOnceUntilTheTimingIsForgotten) {
  EXPECT_EQ(link_probe_if_needed(RECORDING), 1000);
  // The radio would now answer 2000, yet the next call still returns 1000 because the kept timing
  // is used. Forgetting it leads to the second JT and the new value.
  radio.probe_answer = "2000";
  EXPECT_EQ(link_probe_if_needed(RECORDING), 1000);
  link_forget_timing();
  EXPECT_EQ(link_probe_if_needed(RECORDING), 2000);
  EXPECT_EQ(jobs(), (std::vector<std::string>{"JT", "JT"}));
  // Probing makes no request to the caller, neither a wait nor a message.
  EXPECT_TRUE(requests.empty());
}
