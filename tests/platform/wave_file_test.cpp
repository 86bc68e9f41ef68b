// RIFF chunk walking and the buffered-I/O calls, over small generated files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/WaveFile.h"
#include "tests/platform/WaveBytes.h"

namespace fs = std::filesystem;

namespace {

using namespace plat;
using namespace wave_bytes;

// Builds small RIFF files byte by byte in a private temporary folder, points the platform's data
// folder at it, and reads them back through the mmio calls and ReadWaveSound. The chunk tests go
// open, descend into the RIFF form, descend to a named chunk, read or copy, then close, so each
// step starts from the file position the last one left. CopyBuffered takes over that position with
// mmioGetInfo and returns it with mmioSetInfo. The data folder is process-wide state, so TearDown
// must reset it before the next test.
class WaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run in parallel out of each other's
    // folders.
    root_ = fs::temp_directory_path() / ("gv_wave_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left, so no stale file can
    // satisfy an open.
    fs::remove_all(root_);
    fs::create_directories(root_ / "Audio");
    SetDataFolder(root_);
  }
  void TearDown() override {
    SetDataFolder({});
    fs::remove_all(root_);
  }
  void Write(const std::string& name, const Bytes& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a test opens it.
    std::ofstream(root_ / "Audio" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The byte-by-byte copy through the I/O buffer that the sound loader does;
  // false when an advance brings no new bytes before size bytes are copied.
  static bool CopyBuffered(HMMIO h, uint32_t size, Bytes& out) {
    MMIOINFO info;
    if (mmioGetInfo(h, &info, 0) != MMSYSERR_NOERROR) return false;
    for (uint32_t i = 0; i < size; ++i) {
      if (info.pchNext == info.pchEndRead) {
        if (mmioAdvance(h, &info, MMIO_READ) != MMSYSERR_NOERROR) return false;
        // At the end of the file an advance succeeds but adds nothing. Without this second check
        // the copy would read the byte at pchEndRead, which is past the valid data.
        if (info.pchNext == info.pchEndRead) return false;
      }
      out.push_back(static_cast<uint8_t>(*info.pchNext++));
    }
    // Bytes were consumed only in the local info. Handing it back moves the handle's own position
    // past them, so later reads or an ascend continue from there.
    return mmioSetInfo(h, &info, 0) == MMSYSERR_NOERROR;
  }
  fs::path root_;
};

TEST_F(WaveFileTest, WalksTheChunksOfAWaveFileTheWayTheSoundLoaderDoes) {
  const Bytes samples = Samples16({100, -200, 300, -400, 500});
  Write("kick1.wav",
        Riff("WAVE", {Fmt(1, 1, 22050, 16), Chunk("LIST", {'I', 'N', 'F'}), Chunk("data", samples)}));

  MMIOINFO open_info;
  // The path differs from the written "Audio/kick1.wav" in letter case and separator, so the open
  // must resolve both.
  HMMIO h = mmioOpen("audio\\KICK1.wav", &open_info, MMIO_ALLOCBUF | MMIO_READ);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(riff.ckid, FOURCC_RIFF);
  EXPECT_EQ(riff.fccType, mmioFOURCC('W', 'A', 'V', 'E'));
  // Eight bytes of chunk id and size come first, so the RIFF data begins at the form type, not at
  // the first inner chunk.
  EXPECT_EQ(riff.dwDataOffset, 8u);

  MMCKINFO fmt;
  // With MMIO_FINDCHUNK the ckid is an input: it names the chunk to look for, and the descend
  // fills in the rest.
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  ASSERT_EQ(mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(fmt.cksize, 16u);
  // 12 bytes of RIFF header and form type plus 8 of the "fmt " header make 20.
  EXPECT_EQ(fmt.dwDataOffset, 20u);
  WaveFormatEx f{};
  ASSERT_EQ(mmioRead(h, &f, 16), 16);
  EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(f.nSamplesPerSec, 22050u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  ASSERT_EQ(mmioAscend(h, &fmt, 0), MMSYSERR_NOERROR);

  // Goes back to the first inner chunk: data offset 8 plus the 4-byte form type is 12. The search
  // for "data" then has to pass "fmt " again as well as the LIST chunk.
  ASSERT_EQ(mmioSeek(h, static_cast<int32_t>(riff.dwDataOffset + 4), MMIO_SEEK_SET), 12);
  MMCKINFO data;
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR)
      << "skips the odd-sized LIST and its pad";
  // Five 16-bit samples make 10 bytes. Landing one byte off after the 3-byte LIST body would give
  // a wrong id or size here.
  EXPECT_EQ(data.cksize, 10u);
  Bytes copied;
  ASSERT_TRUE(CopyBuffered(h, data.cksize, copied));
  EXPECT_EQ(copied, samples);
  EXPECT_EQ(mmioClose(h, 0), MMSYSERR_NOERROR);
}

TEST_F(WaveFileTest, AFourteenByteFormatChunkIsFoundButTooShort) {
  Bytes fmt14 = Fmt(1, 1, 22050, 16);
  // The chunk starts with a 4-byte id, so index 4 is the low byte of the little-endian size. The
  // resize then drops the last two bytes, the bits per sample, so that size and content agree.
  fmt14[4] = 14;  // size field
  fmt14.resize(8 + 14);
  Write("short.wav", Riff("WAVE", {fmt14, Chunk("data", Samples16({1, 2}))}));
  HMMIO h = mmioOpen("Audio\\short.wav", nullptr, MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff, fmt;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, 0), MMSYSERR_NOERROR);
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  ASSERT_EQ(mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  // The descend reports the size as stored and passes no judgement; the refusal comes from
  // ReadWaveSound below.
  EXPECT_EQ(fmt.cksize, 14u);  // the caller refuses it
  mmioClose(h, 0);
  WaveSound sound;
  EXPECT_EQ(ReadWaveSound("Audio\\short.wav", sound), MMIOERR_NOTWAVE);
}

TEST_F(WaveFileTest, ANonPcmFormatCarriesItsExtraBytes) {
  // Format tag 2 with an extra size of 4 and four extra bytes.
  Bytes extra;
  Put16(extra, 4);
  extra.insert(extra.end(), {0xAA, 0xBB, 0xCC, 0xDD});
  Write("adpcm.wav", Riff("WAVE", {Fmt(2, 1, 22050, 4, extra), Chunk("data", {1, 2, 3, 4})}));
  HMMIO h = mmioOpen("Audio\\adpcm.wav", nullptr, MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff, fmt, data;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, 0), MMSYSERR_NOERROR);
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  ASSERT_EQ(mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  // 16 fixed bytes, the 2-byte extra size and the 4 extra bytes make 22.
  EXPECT_EQ(fmt.cksize, 22u);
  uint8_t header[16];
  uint16_t extra_size = 0;
  uint8_t extra_bytes[4] = {};
  ASSERT_EQ(mmioRead(h, header, 16), 16);
  ASSERT_EQ(mmioRead(h, &extra_size, 2), 2);
  EXPECT_EQ(extra_size, 4);
  // The count just read from the file sets the length, so the check that it is 4 also keeps this
  // read within extra_bytes.
  ASSERT_EQ(mmioRead(h, extra_bytes, extra_size), 4);
  EXPECT_EQ(extra_bytes[3], 0xDD);
  ASSERT_EQ(mmioAscend(h, &fmt, 0), MMSYSERR_NOERROR);
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(data.cksize, 4u);
  mmioClose(h, 0);
  WaveSound sound;
  EXPECT_EQ(ReadWaveSound("Audio\\adpcm.wav", sound), MMIOERR_NOTWAVE) << "the player takes PCM only";
}

TEST_F(WaveFileTest, ATruncatedDataChunkRunsDryInTheBufferedCopy) {
  // The last argument overrides the size in the chunk header: it claims 1000 bytes while five
  // samples supply only 10.
  Write("cut.wav", Riff("WAVE", {Fmt(1, 1, 22050, 16), Chunk("data", Samples16({7, 8, 9, 10, 11}), 1000)}));
  HMMIO h = mmioOpen("Audio\\cut.wav", nullptr, MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff, data;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, 0), MMSYSERR_NOERROR);
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
  EXPECT_EQ(data.cksize, 1000u);
  Bytes copied;
  EXPECT_FALSE(CopyBuffered(h, data.cksize, copied));
  EXPECT_EQ(copied.size(), 10u) << "every byte there was, then no more";
  mmioClose(h, 0);

  WaveSound sound;
  // The whole-file reader treats the same damage differently from the strict copy: it succeeds and
  // keeps the 10 bytes present.
  ASSERT_EQ(ReadWaveSound("Audio\\cut.wav", sound), MMSYSERR_NOERROR);
  EXPECT_EQ(sound.samples.size(), 10u);
}

TEST_F(WaveFileTest, SmallBuffersAdvanceInStepsAndSetInfoHandsThePositionBack) {
  const Bytes body = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  Write("raw.bin", body);
  MMIOINFO open_info;
  // A four-byte buffer over ten bytes of data forces several advances, which a larger default
  // could hide.
  open_info.cchBuffer = 4;
  HMMIO h = mmioOpen("Audio\\raw.bin", &open_info, MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  MMIOINFO info;
  ASSERT_EQ(mmioGetInfo(h, &info, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(info.cchBuffer, 4);
  EXPECT_EQ(info.pchNext, info.pchEndRead) << "nothing buffered before the first advance";
  ASSERT_EQ(mmioAdvance(h, &info, MMIO_READ), MMSYSERR_NOERROR);
  EXPECT_EQ(info.pchEndRead - info.pchNext, 4);
  EXPECT_EQ(info.lBufOffset, 0);
  EXPECT_EQ(info.lDiskOffset, 4);
  info.pchNext += 3;  // consume three
  ASSERT_EQ(mmioAdvance(h, &info, MMIO_READ), MMSYSERR_NOERROR);
  // Three of the four bytes were consumed, so the buffer now starts at file offset 3. The unread
  // byte 3 is kept and comes first, not skipped in favour of the disk offset 4.
  EXPECT_EQ(info.lBufOffset, 3);
  EXPECT_EQ(*info.pchNext, 3);
  info.pchNext += 2;
  ASSERT_EQ(mmioSetInfo(h, &info, 0), MMSYSERR_NOERROR);
  uint8_t next = 0;
  ASSERT_EQ(mmioRead(h, &next, 1), 1);
  // Buffer offset 3 plus two consumed bytes puts the position at 5, and the plain read carries on
  // from there.
  EXPECT_EQ(next, 5);

  MMIOINFO forged = info;
  char elsewhere[4];
  // An info whose pointers no longer refer to the handle's own buffer must be refused by both
  // calls, or they would work on memory the handle does not own.
  forged.pchBuffer = elsewhere;
  forged.pchNext = elsewhere;
  EXPECT_EQ(mmioAdvance(h, &forged, MMIO_READ), MMIOERR_INVALIDPARAM);
  EXPECT_EQ(mmioSetInfo(h, &forged, 0), MMIOERR_INVALIDPARAM);
  mmioClose(h, 0);

  HMMIO plain = mmioOpen("Audio\\raw.bin", nullptr, MMIO_READ);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(mmioGetInfo(plain, &info, 0), MMSYSERR_NOERROR);
  // Opened without MMIO_ALLOCBUF or a buffer size, the handle has nothing to advance, yet
  // mmioGetInfo on it still succeeds.
  EXPECT_EQ(mmioAdvance(plain, &info, MMIO_READ), MMIOERR_UNBUFFERED);
  mmioClose(plain, 0);
}

TEST_F(WaveFileTest, SeeksReadsAndChunkSearchesStopAtTheirBounds) {
  // A "data" chunk after the RIFF form is outside it, so not found inside it.
  Bytes file = Riff("WAVE", {Fmt(1, 1, 22050, 16)});
  const Bytes after = Chunk("data", {1, 2});
  file.insert(file.end(), after.begin(), after.end());
  Write("outside.wav", file);
  HMMIO h = mmioOpen("Audio\\outside.wav", nullptr, MMIO_ALLOCBUF);
  ASSERT_NE(h, nullptr);
  MMCKINFO riff, data;
  ASSERT_EQ(mmioDescend(h, &riff, nullptr, 0), MMSYSERR_NOERROR);
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  EXPECT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
  // The failed search has moved the position, and a RIFF search starts from where the handle
  // stands, so it is rewound here and again before the "AVI " search.
  mmioSeek(h, 0, MMIO_SEEK_SET);
  MMCKINFO wave;
  wave.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  ASSERT_EQ(mmioDescend(h, &wave, nullptr, MMIO_FINDRIFF), MMSYSERR_NOERROR);
  MMCKINFO avi;
  avi.fccType = mmioFOURCC('A', 'V', 'I', ' ');
  mmioSeek(h, 0, MMIO_SEEK_SET);
  EXPECT_EQ(mmioDescend(h, &avi, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);

  const int32_t size = static_cast<int32_t>(file.size());
  EXPECT_EQ(mmioSeek(h, 0, MMIO_SEEK_END), size);
  // Seeking past the end is allowed and reports the new position. The read that follows returns 0
  // for no data, which is distinct from the -1 for a bad argument.
  EXPECT_EQ(mmioSeek(h, 10, MMIO_SEEK_CUR), size + 10);
  uint8_t byte;
  EXPECT_EQ(mmioRead(h, &byte, 1), 0);
  EXPECT_EQ(mmioSeek(h, -1, MMIO_SEEK_SET), -1);
  EXPECT_EQ(mmioSeek(h, 0, 7), -1);
  EXPECT_EQ(mmioRead(h, &byte, -1), -1);
  mmioClose(h, 0);
}

TEST_F(WaveFileTest, OpenFailuresSayWhy) {
  Write("here.wav", Riff("WAVE", {}));
  MMIOINFO info;
  EXPECT_EQ(mmioOpen("Audio\\missing.wav", &info, MMIO_ALLOCBUF), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
  EXPECT_EQ(mmioOpen("..\\Audio\\here.wav", &info, MMIO_ALLOCBUF), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_FILENOTFOUND);
  // The file exists, so this failure is about the write mode and must give a different code from a
  // missing file.
  EXPECT_EQ(mmioOpen("Audio\\here.wav", &info, MMIO_WRITE), nullptr);
  EXPECT_EQ(info.wErrorRet, MMIOERR_CANNOTOPEN);
  EXPECT_EQ(mmioOpen("Audio", &info, MMIO_READ), nullptr) << "a folder is no file";

  WaveSound sound;
  EXPECT_EQ(ReadWaveSound("Audio\\missing.wav", sound), MMIOERR_FILENOTFOUND);
  EXPECT_EQ(ReadWaveSound("Audio\\here.wav", sound), MMIOERR_NOTWAVE);
  // Two channels of 16 bits make a 4-byte frame, so three bytes of data round down to none.
  Write("empty_data.wav", Riff("WAVE", {Fmt(1, 2, 22050, 16), Chunk("data", {1, 2, 3})}));
  EXPECT_EQ(ReadWaveSound("Audio\\empty_data.wav", sound), MMIOERR_NOTWAVE) << "not one whole frame";
  // Three bytes are fewer than the eight of a chunk header, so even the first descend has nothing
  // complete to read.
  Write("notriff.wav", {'R', 'I', 'F'});
  EXPECT_EQ(ReadWaveSound("Audio\\notriff.wav", sound), MMIOERR_NOTWAVE);
}

}  // namespace
