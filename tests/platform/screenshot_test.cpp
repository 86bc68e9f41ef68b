// Print Screen through the platform alone: the key, the presented frame,
// the file, its number and the line that says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/DisplayHost.h"
#include "platform/Files.h"
#include "platform/InputInjection.h"
#include "platform/Png.h"
#include "platform/Screenshot.h"
#include "platform/Win.h"
#include "tests/shell/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace plat;

// Drives the whole path: a frame goes to the display host, Print Screen is injected, and the file
// is read back and compared pixel by pixel with what was presented.
class Screenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset before and after, so frames, messages and banner text don't carry over from one test
    // to the next.
    ResetPlatform();
    SetDataFolder(data_.path());
  }
  void TearDown() override {
    SetDataFolder({});
    ResetPlatform();
  }
  // A frame the game presents, kept as the accelerator keeps it until the
  // next one.
  std::vector<uint32_t> Present(uint32_t seed) {
    // Two buffers alternate by the seed's parity, so presenting 1 then 2 leaves frame 1 intact.
    // The buffers are members because the frame must outlive this call for a later key press to
    // save it.
    std::vector<uint32_t>& frame = frames_[seed % 2];
    frame.resize(kWidth * kHeight);
    // Pixels vary with both seed and position, so a stale or shifted picture would not compare
    // equal. The mask leaves the top byte zero, keeping to 24 bits of colour.
    for (size_t i = 0; i < frame.size(); ++i)
      frame[i] = (seed * 2654435761u + static_cast<uint32_t>(i) * 40503u) & 0xFFFFFF;
    DisplayHost()->present(nullptr, frame.data(), kWidth, kHeight, false);
    return frame;
  }
  // The key, as a person presses it; the game's messages never show it.
  void PressPrintScreen() {
    ASSERT_TRUE(inject::Key("PrintScreen", true));
    ASSERT_TRUE(inject::Key("PrintScreen", false));
    Msg m;
    while (PeekMessage(m)) ADD_FAILURE() << "the game saw message " << m.message << " key " << m.wParam;
    // The key must not show through polling either, just as it must not appear in the queue.
    EXPECT_EQ(GetAsyncKeyState(VK_SNAPSHOT), 0);
  }
  std::vector<uint32_t> Saved(const std::string& name) {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(ReadPng((data_.path() / "screenshots" / name).string(), pixels, width, height)) << name;
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    return pixels;
  }
  static constexpr int kWidth = 64, kHeight = 48;
  std::vector<uint32_t> frames_[2];
  TempFolder data_{"screenshots"};
};

TEST_F(Screenshots, PrintScreenSavesTheFrameOnShowAndCountsNoFrame) {
  PressPrintScreen();
  // With nothing presented there is no picture to save: the banner reports it, and not even the
  // folder is made.
  EXPECT_EQ(ScreenshotBanner().text, "Screenshot failed: no picture on show yet");
  EXPECT_FALSE(fs::exists(data_.path() / "screenshots"));

  // Two different frames, so saving the earlier one would be noticed.
  Present(1);
  const std::vector<uint32_t> shown = Present(2);
  // Taken before the press: saving must read the frame on show without presenting or counting
  // another.
  const uint64_t frames = FramesPresented();
  PressPrintScreen();
  EXPECT_EQ(FramesPresented(), frames);
  EXPECT_EQ(Saved("grassvane-0001.png"), shown);
  EXPECT_EQ(ScreenshotBanner().text, "Screenshot saved: grassvane-0001.png");
  // One press, one file.
  Present(3);
  EXPECT_FALSE(fs::exists(data_.path() / "screenshots" / "grassvane-0002.png"));
}

TEST_F(Screenshots, AScriptedPrintScreenByItsKeyCode) {
  // A false result means the script was accepted. 0x2C is VK_SNAPSHOT, and no key is injected by
  // hand here, so the file can come only from the script.
  ASSERT_FALSE(SetScript("1 keydown 0x2C\n1 keyup 0x2C\n"));
  const std::vector<uint32_t> shown = Present(1);
  Msg m;
  EXPECT_FALSE(PeekMessage(m)) << "the script's key reached the game";
  EXPECT_EQ(Saved("grassvane-0001.png"), shown);
}

TEST_F(Screenshots, NumbersSkipFilesAlreadyThereAndNeverOverwrite) {
  const std::string kept = "not a picture";
  for (const char* name : {"grassvane-0001.png", "GRASSVANE-0002.PNG", "grassvane-0004.png"})
    data_.Put(std::string("screenshots/") + name, kept.data(), kept.size());
  // Numbers 1 to 4 are now all taken, 2 by an upper-case name and 3 by a folder, so the first free
  // one is 5 and the next press gets 6.
  fs::create_directories(data_.path() / "screenshots" / "grassvane-0003.png");  // a folder of the name
  for (const char* expected : {"grassvane-0005.png", "grassvane-0006.png"}) {
    const std::vector<uint32_t> shown = Present(7);
    PressPrintScreen();
    EXPECT_EQ(Saved(expected), shown);
    EXPECT_EQ(ScreenshotBanner().text, std::string("Screenshot saved: ") + expected);
  }
  for (const char* name : {"grassvane-0001.png", "GRASSVANE-0002.PNG", "grassvane-0004.png"}) {
    const auto bytes = data_.Get(std::string("screenshots/") + name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kept) << name;
  }
}

TEST_F(Screenshots, AFolderThatCannotBeWrittenSaysWhy) {
  // "screenshots" is a file: the folder cannot be made.
  data_.Put("screenshots", "x", 1);
  Present(1);
  PressPrintScreen();
  const std::string text = ScreenshotBanner().text;
  // rfind with position 0 matches only at the start, so this is a prefix check. The size check
  // after it demands a reason behind the prefix.
  EXPECT_EQ(text.rfind("Screenshot failed: ", 0), 0u) << text;
  EXPECT_GT(text.size(), std::string("Screenshot failed: ").size());

  // A full disk: the new file cannot be written whole.
  fs::remove(data_.path() / "screenshots");
  SetReplaceWriteFault(10);
  PressPrintScreen();
  // Switched off before the checks, so that the later save can succeed.
  SetReplaceWriteFault(-1);
  EXPECT_EQ(ScreenshotBanner().text.rfind("Screenshot failed: ", 0), 0u) << ScreenshotBanner().text;
  // A failed write leaves no partial file, which is why the next good save still gets number 1.
  EXPECT_FALSE(fs::exists(data_.path() / "screenshots" / "grassvane-0001.png"));
  // And the next one works.
  const std::vector<uint32_t> shown = Present(3);
  PressPrintScreen();
  EXPECT_EQ(Saved("grassvane-0001.png"), shown);
}

}  // namespace
