// The debug log: stamped CR LF lines, appended across calls, the two lines
// an escaped exception leaves, and failures said on standard error too.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "base/DebugLog.h"
#include "platform/Files.h"
#include "tests/shell/TempFolder.h"

namespace {

// Points the data folder at a temporary one for each test, so the log starts out missing and Log()
// reads back the exact bytes written, CR LF included.
class ShellDebugLog : public ::testing::Test {
 protected:
  void SetUp() override { plat::SetDataFolder(folder_.path()); }
  void TearDown() override { plat::SetDataFolder({}); }
  std::string Log() const {
    const auto bytes = folder_.Get("gvdebug.txt");
    return std::string(bytes.begin(), bytes.end());
  }
  TempFolder folder_{"debuglog"};
};

TEST(ShellDebugLogStamp, TwoDigitFieldsInBracketsThenTwoBlanks) {
  std::tm t{};
  t.tm_mday = 5;
  t.tm_mon = 0;  // January
  // tm_year counts from 1900 and tm_mon from 0. The stamp puts the day first and keeps the last
  // two digits of the year, so 2007 gives 07 and 1999 gives 99.
  t.tm_year = 2007 - 1900;
  t.tm_hour = 9;
  t.tm_min = 3;
  t.tm_sec = 7;
  EXPECT_EQ(LogStamp(t), "[05/01/07 09:03:07]  ");
  t.tm_year = 1999 - 1900;
  t.tm_hour = 23;
  EXPECT_EQ(LogStamp(t), "[05/01/99 23:03:07]  ");
}

TEST(ShellDebugLogStamp, AddressIsEightUpperCaseDigits) {
  EXPECT_EQ(HexAddress(0), "00000000");
  EXPECT_EQ(HexAddress(0x4a3f1c), "004A3F1C");
  // An address wider than 32 bits keeps its low half, so the column stays eight digits wide.
  EXPECT_EQ(HexAddress(static_cast<uintptr_t>(0x7ffd12345678ABCDull)), "5678ABCD");
}

TEST_F(ShellDebugLog, CreatesThenAppendsWithCrLf) {
  DebugLog("first");
  DebugLog("second");
  // regex_match has to cover the whole file, so a stray line, a lost line or a bare LF at a line's
  // end fails the test.
  const std::regex lines(R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\]  first\r\n)"
                         R"(\[\d\d/\d\d/\d\d \d\d:\d\d:\d\d\]  second\r\n)");
  EXPECT_TRUE(std::regex_match(Log(), lines)) << Log();
}

TEST_F(ShellDebugLog, EscapedExceptionLeavesMessageThenAddress) {
  DebugLog("earlier run");
  testing::internal::CaptureStderr();
  try {
    throw RaisedError("Access violation\nat line two");
  } catch (const RaisedError& e) {
    EXPECT_NE(e.RaiseAddress(), 0u);
    LogEscapedException(e.what(), e.RaiseAddress());
  }
  // Standard error gets the message alone; the address goes to the log as a stamped line of its
  // own.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Grassvane: Access violation\nat line two\n");
  // The message keeps its line break, with a stamp only on its first line.
  const std::regex lines(R"(\[[^\]]+\]  earlier run\r\n)"
                         R"(\[[^\]]+\]  Access violation\nat line two\r\n)"
                         R"(\[[^\]]+\]  [0-9A-F]{8}\r\n)");
  EXPECT_TRUE(std::regex_match(Log(), lines)) << Log();
}

TEST_F(ShellDebugLog, FailureIsSaidOnStandardErrorAndLoggedOnce) {
  testing::internal::CaptureStderr();
  ReportFailure("Image file gfx\\crwd.gfx failed its integrity test");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Grassvane: Image file gfx\\crwd.gfx failed its integrity test\n");
  EXPECT_TRUE(std::regex_match(
      Log(), std::regex(R"(\[[^\]]+\]  Image file gfx\\crwd\.gfx failed its integrity test\r\n)")))
      << Log();
}

TEST_F(ShellDebugLog, UnwritableLogThrowsButTheReportsGoOn) {
  // A folder where the file should be makes every write fail.
  std::filesystem::create_directories(folder_.path() / "gvdebug.txt");
  // DebugLog lets the write failure out to its caller, while the two reports below catch it and
  // say it on standard error instead.
  EXPECT_THROW(DebugLog("x"), std::ios_base::failure);
  testing::internal::CaptureStderr();
  // This call has a message and an address to log, yet the pattern below allows a single "Cannot
  // write" line for it. A dot does not match a line break, so each .* stays within its own line.
  EXPECT_NO_THROW(LogEscapedException("lost", 0));
  EXPECT_NO_THROW(ReportFailure("lost too"));
  const std::string said = testing::internal::GetCapturedStderr();
  // Each is still said, and so is the log's own failure.
  EXPECT_TRUE(
      std::regex_match(said, std::regex("Grassvane: lost\nGrassvane: Cannot write gvdebug.txt.*\n"
                                        "Grassvane: lost too\nGrassvane: Cannot write gvdebug.txt.*\n")))
      << said;
}

}  // namespace
