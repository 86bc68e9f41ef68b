// Multimedia file reading in the shape the game's sound component uses it:
// open a RIFF file (optionally buffered), descend into chunks by id or into a
// RIFF form by its type, ascend out of them, read and seek, and walk the I/O
// buffer directly with GetInfo / Advance / SetInfo. Files are opened by game
// name under the data folder and read whole into memory; only reading is
// offered. Calls return 0 or an MMIOERR_ code unless noted.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SoundDevice.h"

namespace plat {

using FOURCC = uint32_t;
constexpr FOURCC mmioFOURCC(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}
constexpr FOURCC FOURCC_RIFF = mmioFOURCC('R', 'I', 'F', 'F');
constexpr FOURCC FOURCC_LIST = mmioFOURCC('L', 'I', 'S', 'T');

using MMRESULT = uint32_t;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMIOERR_FILENOTFOUND = 257;
constexpr MMRESULT MMIOERR_OUTOFMEMORY = 258;
constexpr MMRESULT MMIOERR_CANNOTOPEN = 259;
constexpr MMRESULT MMIOERR_CANNOTREAD = 261;
constexpr MMRESULT MMIOERR_CANNOTSEEK = 263;
constexpr MMRESULT MMIOERR_CHUNKNOTFOUND = 265;
constexpr MMRESULT MMIOERR_UNBUFFERED = 266;
constexpr MMRESULT MMIOERR_INVALIDPARAM = 267;  // a pointer outside the I/O buffer, a bad flag
constexpr MMRESULT MMIOERR_NOTWAVE = 280;       // ReadWaveSound: no usable PCM wave in the file

// Open flags.
constexpr uint32_t MMIO_READ = 0x0000;
constexpr uint32_t MMIO_WRITE = 0x0001;
constexpr uint32_t MMIO_READWRITE = 0x0002;
constexpr uint32_t MMIO_ALLOCBUF = 0x00010000;
// Descend flags.
constexpr uint32_t MMIO_FINDCHUNK = 0x0010;
constexpr uint32_t MMIO_FINDRIFF = 0x0020;
constexpr uint32_t MMIO_FINDLIST = 0x0040;
// Seek origins.
constexpr int MMIO_SEEK_SET = 0, MMIO_SEEK_CUR = 1, MMIO_SEEK_END = 2;
constexpr int32_t MMIO_DEFAULTBUFFER = 8192;

struct MMCKINFO {
  FOURCC ckid = 0;
  uint32_t cksize = 0;
  FOURCC fccType = 0;         // RIFF and LIST chunks: the form or list type
  uint32_t dwDataOffset = 0;  // file offset of the chunk's data (RIFF/LIST: of the type)
  uint32_t dwFlags = 0;
};

// The I/O buffer as GetInfo hands it out: the caller reads from pchNext up
// to pchEndRead, calls Advance for more, and hands pchNext back by SetInfo.
struct MMIOINFO {
  uint32_t dwFlags = 0;
  MMRESULT wErrorRet = 0;  // why mmioOpen failed
  int32_t cchBuffer = 0;   // buffer size; set before mmioOpen to choose it
  char* pchBuffer = nullptr;
  char* pchNext = nullptr;
  char* pchEndRead = nullptr;
  char* pchEndWrite = nullptr;
  int32_t lBufOffset = 0;   // file offset of the buffer's first byte
  int32_t lDiskOffset = 0;  // file offset just past the buffer's bytes
};

struct MmioFile;
using HMMIO = MmioFile*;

// Null when the file cannot be opened; info->wErrorRet then says why.
HMMIO mmioOpen(const std::string& game_name, MMIOINFO* info, uint32_t flags);
MMRESULT mmioClose(HMMIO file, uint32_t flags);
// Bytes read (0 at the end of the file), or -1.
int32_t mmioRead(HMMIO file, void* buffer, int32_t count);
// The new position, or -1. Positions past the end are allowed; reads there give 0 bytes.
int32_t mmioSeek(HMMIO file, int32_t offset, int origin);
// Reads a chunk header at the current position (flags 0), or searches
// onward for a chunk with ck->ckid (MMIO_FINDCHUNK), a RIFF form or LIST of
// type ck->fccType (MMIO_FINDRIFF, MMIO_FINDLIST), inside parent when given.
// Leaves the position at the chunk's data (after the type for RIFF/LIST).
MMRESULT mmioDescend(HMMIO file, MMCKINFO* ck, const MMCKINFO* parent, uint32_t flags);
// Moves to the end of the chunk, past its pad byte.
MMRESULT mmioAscend(HMMIO file, MMCKINFO* ck, uint32_t flags);
MMRESULT mmioGetInfo(HMMIO file, MMIOINFO* info, uint32_t flags);
// Refills the buffer from info->pchNext on (flags MMIO_READ). At the end of
// the file it succeeds with no new bytes: pchNext == pchEndRead.
MMRESULT mmioAdvance(HMMIO file, MMIOINFO* info, uint32_t flags);
MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, uint32_t flags);

// A whole PCM wave read through the calls above (the music player's reader).
struct WaveSound {
  WaveFormatEx format{};
  std::vector<uint8_t> samples;  // whole sample frames only
};
MMRESULT ReadWaveSound(const std::string& game_name, WaveSound& sound);

}  // namespace plat
