/*
 * Serves RIFF chunk reading from a copy of the file held in memory and, on top of it, loads a PCM
 * wave in one call. A handle from mmioOpen carries one file position, which reads, seeks, descends
 * and ascends all share and move. With MMIO_ALLOCBUF a caller can also walk a window of the file
 * by pointer: mmioGetInfo hands the pointers out, mmioAdvance refills the window, and mmioSetInfo
 * turns the caller's pointer back into the file position. ReadWaveSound goes through the
 * unbuffered calls: find the WAVE form, check its format chunk, then copy out whole frames of
 * data.
 */
#include "platform/WaveFile.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/Files.h"

namespace plat {

// The state behind a handle, owned by the caller from mmioOpen until mmioClose. The window covers
// file bytes buffer_offset up to buffer_offset + buffer_length; position lies inside it or at its
// end, because whatever moves position elsewhere also empties or refills the window.
struct MmioFile {
  std::vector<uint8_t> bytes;  // the whole file
  int64_t position = 0;        // used while no buffer is handed out
  bool buffered = false;
  std::vector<char> buffer;
  int64_t buffer_offset = 0;  // file offset of buffer[0]
  int32_t buffer_length = 0;  // valid bytes in buffer

  int64_t Size() const { return static_cast<int64_t>(bytes.size()); }

  // Copies up to count bytes at the position; returns the count copied.
  int32_t ReadAt(void* out, int32_t count) {
    const int64_t available = std::max<int64_t>(0, Size() - position);
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, available));
    // With the position past the end, n is 0 and the copy is skipped, so no pointer beyond the
    // bytes is formed.
    if (n > 0) std::memcpy(out, bytes.data() + position, static_cast<size_t>(n));
    position += n;
    return n;
  }
  // Empties the I/O buffer at the position, as a seek does.
  void DropBuffer() {
    buffer_offset = position;
    buffer_length = 0;
  }
  // Loads the window from position but leaves position at its first byte; the caller's progress
  // through the window is known only from its pchNext.
  void Fill() {
    buffer_offset = position;
    const int64_t available = std::max<int64_t>(0, Size() - position);
    buffer_length = static_cast<int32_t>(std::min<int64_t>(available, static_cast<int64_t>(buffer.size())));
    if (buffer_length > 0)
      std::memcpy(buffer.data(), bytes.data() + position, static_cast<size_t>(buffer_length));
  }
  void Describe(MMIOINFO* info) {
    info->cchBuffer = static_cast<int32_t>(buffer.size());
    info->pchBuffer = buffered ? buffer.data() : nullptr;
    const int64_t into = std::clamp<int64_t>(position - buffer_offset, 0, buffer_length);
    info->pchNext = buffered ? buffer.data() + into : nullptr;
    info->pchEndRead = buffered ? buffer.data() + buffer_length : nullptr;
    info->pchEndWrite = info->pchEndRead;
    info->lBufOffset = static_cast<int32_t>(buffer_offset);
    info->lDiskOffset = static_cast<int32_t>(buffer_offset + buffer_length);
  }
  // The file position a caller's pchNext stands for; nullopt when it does
  // not point into our buffer.
  std::optional<int64_t> PositionOf(const MMIOINFO* info) const {
    if (!buffered || info->pchBuffer != buffer.data()) return std::nullopt;
    const char* begin = buffer.data();
    // One past the last valid byte is accepted, since that is where pchNext stands once the window
    // is used up.
    if (info->pchNext < begin || info->pchNext > begin + buffer_length) return std::nullopt;
    return buffer_offset + (info->pchNext - begin);
  }
};

namespace {

// Builds the value byte by byte, so it needs neither alignment nor a little-endian host: 24 08 00
// 00 (hex) gives 0x0824, or 2084. The order matches mmioFOURCC, so ids compare directly.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Offsets leave through int32_t results and fields, so larger files are refused at opening and
// larger positions by the calls that move there.
constexpr int64_t kMaxOffset = std::numeric_limits<int32_t>::max();

}  // namespace

HMMIO mmioOpen(const std::string& game_name, MMIOINFO* info, uint32_t flags) {
  auto fail = [&](MMRESULT why) -> HMMIO {
    if (info) info->wErrorRet = why;
    return nullptr;
  };
  if (flags & (MMIO_WRITE | MMIO_READWRITE)) return fail(MMIOERR_CANNOTOPEN);  // reading only
  if (!ResolveExisting(game_name)) return fail(MMIOERR_FILENOTFOUND);
  auto whole = ReadWholeFile(game_name);
  if (!whole) return fail(MMIOERR_CANNOTOPEN);
  if (static_cast<int64_t>(whole->size()) > kMaxOffset) return fail(MMIOERR_CANNOTOPEN);
  auto* file = new MmioFile;
  file->bytes = std::move(*whole);
  if (flags & MMIO_ALLOCBUF) {
    const int32_t size = (info && info->cchBuffer > 0) ? info->cchBuffer : MMIO_DEFAULTBUFFER;
    file->buffered = true;
    file->buffer.assign(static_cast<size_t>(size), 0);
  }
  if (info) info->wErrorRet = MMSYSERR_NOERROR;
  return file;
}

MMRESULT mmioClose(HMMIO file, uint32_t /*flags*/) {
  delete file;
  return MMSYSERR_NOERROR;
}

int32_t mmioRead(HMMIO file, void* buffer, int32_t count) {
  if (!file || count < 0 || (count > 0 && !buffer)) return -1;
  const int32_t n = file->ReadAt(buffer, count);
  file->DropBuffer();
  return n;
}

int32_t mmioSeek(HMMIO file, int32_t offset, int origin) {
  if (!file) return -1;
  int64_t base;
  switch (origin) {
    case MMIO_SEEK_SET: base = 0; break;
    case MMIO_SEEK_CUR: base = file->position; break;
    case MMIO_SEEK_END: base = file->Size(); break;
    default: return -1;
  }
  // Summed in 64 bits so the range check sees the true target; a refused seek leaves position and
  // window as they were.
  const int64_t target = base + offset;
  if (target < 0 || target > kMaxOffset) return -1;
  file->position = target;
  file->DropBuffer();
  return static_cast<int32_t>(target);
}

MMRESULT mmioDescend(HMMIO file, MMCKINFO* ck, const MMCKINFO* parent, uint32_t flags) {
  if (!file || !ck) return MMIOERR_INVALIDPARAM;
  const FOURCC want_id = ck->ckid;
  const FOURCC want_type = ck->fccType;
  // A RIFF or LIST size counts the four type bytes, and dwDataOffset points at that type. A form
  // at offset 0 with size 36 therefore ends at 8 + 36 = 44.
  const int64_t end = parent ? static_cast<int64_t>(parent->dwDataOffset) + parent->cksize
                             : std::numeric_limits<int64_t>::max();
  int64_t at = file->position;
  for (;;) {
    // Only the header has to fit. A chunk whose stated size runs past the parent or the file still
    // matches, so callers must bound cksize themselves. On failure ck and position stay unchanged.
    if (at + 8 > end || at + 8 > file->Size()) return MMIOERR_CHUNKNOTFOUND;
    const uint8_t* header = file->bytes.data() + at;
    const FOURCC id = Le32(header);
    const uint32_t size = Le32(header + 4);
    const bool has_type = id == FOURCC_RIFF || id == FOURCC_LIST;
    FOURCC type = 0;
    if (has_type) {
      if (at + 12 > file->Size()) return MMIOERR_CHUNKNOTFOUND;
      type = Le32(header + 8);
    }
    bool match;
    if (flags & MMIO_FINDCHUNK)
      match = id == want_id;
    else if (flags & MMIO_FINDRIFF)
      match = id == FOURCC_RIFF && type == want_type;
    else if (flags & MMIO_FINDLIST)
      match = id == FOURCC_LIST && type == want_type;
    else
      match = true;
    const int64_t data = at + 8;
    if (match) {
      if (data > kMaxOffset) return MMIOERR_CHUNKNOTFOUND;
      ck->ckid = id;
      ck->cksize = size;
      ck->fccType = type;
      ck->dwDataOffset = static_cast<uint32_t>(data);
      ck->dwFlags = 0;
      file->position = data + (has_type ? 4 : 0);
      file->DropBuffer();
      return MMSYSERR_NOERROR;
    }
    // Steps over the whole chunk, so chunks nested in a skipped LIST are not searched. Data at 20
    // with size 5 puts the next header at 26.
    at = data + size + (size & 1);  // chunks are padded to even sizes
  }
}

MMRESULT mmioAscend(HMMIO file, MMCKINFO* ck, uint32_t /*flags*/) {
  if (!file || !ck) return MMIOERR_INVALIDPARAM;
  const int64_t end = static_cast<int64_t>(ck->dwDataOffset) + ck->cksize + (ck->cksize & 1);
  if (end > kMaxOffset) return MMIOERR_CANNOTSEEK;
  file->position = end;
  file->DropBuffer();
  return MMSYSERR_NOERROR;
}

MMRESULT mmioGetInfo(HMMIO file, MMIOINFO* info, uint32_t /*flags*/) {
  if (!file || !info) return MMIOERR_INVALIDPARAM;
  file->Describe(info);
  info->wErrorRet = MMSYSERR_NOERROR;
  return MMSYSERR_NOERROR;
}

MMRESULT mmioAdvance(HMMIO file, MMIOINFO* info, uint32_t flags) {
  if (!file || !info) return MMIOERR_INVALIDPARAM;
  if (!file->buffered) return MMIOERR_UNBUFFERED;
  if (flags & (MMIO_WRITE | MMIO_READWRITE)) return MMIOERR_INVALIDPARAM;
  const auto position = file->PositionOf(info);
  if (!position) return MMIOERR_INVALIDPARAM;
  // Refilling starts at pchNext, not at the window's end, so unread bytes come back at the front:
  // with 2 of 8192 bytes left, those 2 are the first of the new window.
  file->position = *position;
  file->Fill();
  file->Describe(info);
  return MMSYSERR_NOERROR;
}

MMRESULT mmioSetInfo(HMMIO file, const MMIOINFO* info, uint32_t /*flags*/) {
  if (!file || !info) return MMIOERR_INVALIDPARAM;
  if (!file->buffered) return MMSYSERR_NOERROR;
  const auto position = file->PositionOf(info);
  if (!position) return MMIOERR_INVALIDPARAM;
  // Needed before mmioRead, mmioDescend or a relative seek, which start from position and know
  // nothing of the caller's pointer. The window stays filled, so mmioGetInfo resumes at the same
  // byte.
  file->position = *position;
  return MMSYSERR_NOERROR;
}

MMRESULT ReadWaveSound(const std::string& game_name, WaveSound& sound) {
  MMIOINFO info;
  HMMIO file = mmioOpen(game_name, &info, MMIO_READ);
  if (!file) return info.wErrorRet;
  auto done = [&](MMRESULT result) {
    mmioClose(file, 0);
    return result;
  };
  MMCKINFO riff;
  riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
  if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return done(MMIOERR_NOTWAVE);
  MMCKINFO fmt;
  fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
  if (mmioDescend(file, &fmt, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || fmt.cksize < 16)
    return done(MMIOERR_NOTWAVE);
  uint8_t header[16];
  if (mmioRead(file, header, 16) != 16) return done(MMIOERR_NOTWAVE);
  WaveFormatEx f{};
  std::memcpy(&f, header, 16);
  f.cbSize = 0;
  if (!IsPlayablePcm(f)) return done(MMIOERR_NOTWAVE);
  mmioAscend(file, &fmt, 0);
  // Back to the first chunk after the form type, so a data chunk is found even when it stands
  // before the format chunk.
  mmioSeek(file, static_cast<int32_t>(riff.dwDataOffset + 4), MMIO_SEEK_SET);
  MMCKINFO data;
  data.ckid = mmioFOURCC('d', 'a', 't', 'a');
  if (mmioDescend(file, &data, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return done(MMIOERR_NOTWAVE);
  // A data chunk cut short keeps the frames that are there.
  const int64_t present = std::min<int64_t>(data.cksize, std::max<int64_t>(0, file->Size() - file->position));
  std::vector<uint8_t> samples(static_cast<size_t>(present));
  const int32_t got = mmioRead(file, samples.data(), static_cast<int32_t>(present));
  // Drops a partial last frame: 11 bytes at 4 per frame become 8.
  samples.resize(static_cast<size_t>(std::max(got, 0)) / f.nBlockAlign * f.nBlockAlign);
  if (samples.empty()) return done(MMIOERR_NOTWAVE);
  // The result is written only after every check has passed, so a failed call leaves sound
  // untouched.
  sound.format = f;
  sound.samples = std::move(samples);
  return done(MMSYSERR_NOERROR);
}

}  // namespace plat
