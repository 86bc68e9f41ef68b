/*
 * Turns a TNetPacket into bytes and back, holding both directions to the same rules. The encoder
 * and the decoder share BodyBytes for lengths, ReasonKnown for reasons and SetupSendable for the
 * match set-up, so a change to a body has to reach its writer, its reader and its length together.
 * The encoder writes the body, then the header, then a CRC over both; the decoder checks header
 * and CRC before it reads a field. CheckHello stands apart from this and compares a hello with
 * this game's own simulation and teams.
 */
#include "net/NetPacket.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/Crc32.h"
#include "base/LittleEndian.h"

namespace {

constexpr uint8_t Magic[2] = {'G', 'N'};
constexpr size_t HalfLengthChars = HalfLengthTextSize - 1;
constexpr uint32_t InputMask = (1u << RecordedInputBits) - 1;

// The body's length for a type (an Inputs body's for that many inputs);
// false for a type we do not know.
bool BodyBytes(uint8_t type, uint32_t input_count, size_t& bytes) {
  // The type may be a raw byte off the wire that matches no case; it then drops out of the switch
  // and bytes stays as it was.
  switch (static_cast<NetPacketType>(type)) {
    case NetPacketType::Hello: bytes = NetHelloBytes; return true;
    case NetPacketType::Accept: bytes = 0; return true;
    case NetPacketType::Refuse:
    case NetPacketType::Leave:
    case NetPacketType::Pause: bytes = 1; return true;
    // The count is not limited here. Both callers compare it with NetInputWindow before they touch
    // an input.
    case NetPacketType::Inputs: bytes = NetInputsFixedBytes + NetInputBytes(input_count); return true;
    case NetPacketType::Hash: bytes = 12; return true;
  }
  return false;
}

// Tests ranges, so new reasons must stay consecutive and the last one named here must be moved
// along. NetRefusal::None is below the range and cannot be sent as a refusal.
bool ReasonKnown(NetPacketType type, uint8_t reason) {
  if (type == NetPacketType::Refuse)
    return reason >= uint8_t(NetRefusal::OtherSimulation) && reason <= uint8_t(NetRefusal::BadSetup);
  return reason >= uint8_t(NetLeaving::FullTime) && reason <= uint8_t(NetLeaving::Disagree);
}

// For set-up fields that travel as one byte: 256 would arrive as 0, and -1 as 255.
bool FitsByte(int32_t v) { return v >= 0 && v <= 255; }

// Used before sending, after reading and in CheckHello. A half length with no closing zero
// measures HalfLengthTextSize, one more than HalfLengthChars, and so fails.
bool SetupSendable(const TRecordingSetup& s) {
  return s.Home != s.Away && s.Home < MaxTeams && s.Away < MaxTeams && s.Kind <= mkFriendly &&
         s.HomeController <= ctComputer && s.AwayController <= ctComputer && FitsByte(s.Pitch) &&
         FitsByte(s.Wind) && FitsByte(s.Referee) && FitsByte(s.Skill) &&
         strnlen(s.HalfLength, HalfLengthTextSize) <= HalfLengthChars;
}

// Expects a set-up that passed SetupSendable, since the casts and the text copy check nothing. The
// nine single bytes fill offsets 16 to 24, the text length is at 25 and the text starts at 26.
void PutHello(uint8_t* at, const TNetHello& h) {
  const TRecordingSetup& s = h.Setup;
  PutLittleEndian(at, h.SimVersion, 4);
  PutLittleEndian(at + 4, h.TeamsHash, 4);
  PutLittleEndian(at + 8, s.Seed, 8);
  const uint8_t bytes[9] = {s.Home,
                            s.Away,
                            s.Kind,
                            s.HomeController,
                            s.AwayController,
                            static_cast<uint8_t>(s.Pitch),
                            static_cast<uint8_t>(s.Wind),
                            static_cast<uint8_t>(s.Referee),
                            static_cast<uint8_t>(s.Skill)};
  std::memcpy(at + 16, bytes, sizeof bytes);
  const size_t length = strnlen(s.HalfLength, HalfLengthTextSize);
  at[25] = static_cast<uint8_t>(length);
  // Clears the whole text area first, because GetHello rejects anything but zeros after the text.
  std::memset(at + 26, 0, HalfLengthChars);
  std::memcpy(at + 26, s.HalfLength, length);
}

bool GetHello(const uint8_t* at, TNetHello& h) {
  TRecordingSetup& s = h.Setup;
  h.SimVersion = static_cast<uint32_t>(GetLittleEndian(at, 4));
  h.TeamsHash = static_cast<uint32_t>(GetLittleEndian(at + 4, 4));
  s.Seed = GetLittleEndian(at + 8, 8);
  s.Home = at[16], s.Away = at[17], s.Kind = at[18];
  s.HomeController = at[19], s.AwayController = at[20];
  s.Pitch = at[21], s.Wind = at[22], s.Referee = at[23], s.Skill = at[24];
  const size_t length = at[25];
  // The byte can say up to 255, so it is checked before it sets the size of a copy.
  if (length > HalfLengthChars) return false;
  // Clears the closing byte too, so that a text of full length still ends in a zero.
  std::memset(s.HalfLength, 0, sizeof s.HalfLength);
  std::memcpy(s.HalfLength, at + 26, length);
  // A zero inside the text or anything after it would not come back alike.
  for (size_t i = 0; i < HalfLengthChars; ++i)
    if ((i < length) != (at[26 + i] != 0)) return false;
  // By now h is filled in even if the answer is false; DecodeNetPacket passes a local packet, so
  // its caller never sees that.
  return SetupSendable(s);
}

}  // namespace

const char* NetRefusalText(NetRefusal reason) {
  switch (reason) {
    case NetRefusal::None: return "";
    case NetRefusal::OtherSimulation: return "The other game runs another version of the match simulation";
    case NetRefusal::OtherTeams: return "The two games hold different records for the teams in play";
    case NetRefusal::BadSetup: return "The other game asked for a match this game cannot play";
  }
  return "";
}

// The second CRC carries on from the first, so swapping home and away gives another hash. It runs
// over the records as they lie in memory, and a change to TTeam's layout changes it too.
uint32_t NetTeamsHash(const TTeam& home, const TTeam& away) {
  const uint32_t crc = Crc32(reinterpret_cast<const uint8_t*>(&home), sizeof home);
  return Crc32(reinterpret_cast<const uint8_t*>(&away), sizeof away, crc);
}

// The first check that fails names the reason: a hello with both another simulation and other
// teams is refused as OtherSimulation.
NetRefusal CheckHello(const TNetHello& hello, const TTeam& home, const TTeam& away) {
  if (hello.SimVersion != MatchSimVersion) return NetRefusal::OtherSimulation;
  if (!SetupSendable(hello.Setup)) return NetRefusal::BadSetup;
  if (hello.TeamsHash != NetTeamsHash(home, away)) return NetRefusal::OtherTeams;
  return NetRefusal::None;
}

size_t EncodeNetPacket(const TNetPacket& p, std::span<uint8_t, MaxNetPacketBytes> out) {
  const auto type = static_cast<uint8_t>(p.Type);
  size_t body = 0;
  if (!BodyBytes(type, p.Count, body)) return 0;
  uint8_t* at = out.data() + NetPacketHeaderBytes;
  switch (p.Type) {
    case NetPacketType::Hello:
      if (!SetupSendable(p.Hello.Setup)) return 0;
      PutHello(at, p.Hello);
      break;
    case NetPacketType::Accept: break;
    case NetPacketType::Refuse:
    case NetPacketType::Leave:
      if (!ReasonKnown(p.Type, p.Reason)) return 0;
      at[0] = p.Reason;
      break;
    case NetPacketType::Pause: at[0] = p.Paused ? 1 : 0; break;
    case NetPacketType::Hash:
      PutLittleEndian(at, p.HashFrame, 4);
      PutLittleEndian(at + 4, p.Hash, 8);
      break;
    case NetPacketType::Inputs: {
      // Written as a subtraction because First + Count could itself wrap. With Count 3, First may
      // be at most UINT32_MAX - 3.
      if (p.Count > NetInputWindow || p.First > UINT32_MAX - p.Count) return 0;
      PutLittleEndian(at, p.Ack, 4);
      PutLittleEndian(at + 4, p.Present, 4);
      PutLittleEndian(at + 8, p.First, 4);
      at[12] = static_cast<uint8_t>(p.Count);
      uint8_t* bits = at + NetInputsFixedBytes;
      // The loop below only sets bits, so they must start at zero; this also leaves the padding
      // zero, as the decoder demands.
      std::memset(bits, 0, NetInputBytes(p.Count));
      for (uint32_t i = 0; i < p.Count; ++i) {
        if (p.Inputs[i].Dir > 8) return 0;
        const uint32_t v = PackInput(p.Inputs[i]);
        for (int b = 0; b < RecordedInputBits; ++b) {
          // Numbers the bits across all inputs, so an input may straddle two bytes. Bit 11 goes to
          // byte 1, bit 3.
          const uint32_t n = i * RecordedInputBits + static_cast<uint32_t>(b);
          if ((v >> b) & 1) bits[n / 8] = static_cast<uint8_t>(bits[n / 8] | (1u << (n % 8)));
        }
      }
      break;
    }
  }
  std::memcpy(out.data(), Magic, sizeof Magic);
  out[2] = NetPacketVersion;
  out[3] = type;
  const size_t size = NetPacketHeaderBytes + body;
  // Comes last, since the CRC covers the header as well as the body.
  PutLittleEndian(out.data() + size, Crc32(out.data(), size), 4);
  return size + NetPacketCrcBytes;
}

NetPacketFault DecodeNetPacket(std::span<const uint8_t> bytes, TNetPacket& packet) {
  const uint8_t* p = bytes.data();
  const size_t size = bytes.size();
  if (size == 0) return NetPacketFault::Short;
  // Compares only as many bytes as came: a lone 'G' passes here and is then Short, while any other
  // single byte is Foreign.
  if (std::memcmp(p, Magic, std::min(size, sizeof Magic)) != 0) return NetPacketFault::Foreign;
  if (size < NetPacketHeaderBytes + NetPacketCrcBytes) return NetPacketFault::Short;
  // Checked ahead of the CRC, so that another version is reported as such even if its packets end
  // differently.
  if (p[2] != NetPacketVersion) return NetPacketFault::OtherVersion;
  const size_t crc_at = size - NetPacketCrcBytes;
  if (GetLittleEndian(p + crc_at, 4) != Crc32(p, crc_at)) return NetPacketFault::Damaged;

  const uint8_t* at = p + NetPacketHeaderBytes;
  const size_t body = crc_at - NetPacketHeaderBytes;
  // The count lies inside the body, so it is read only when the fixed part is there. A shorter
  // Inputs body counts as 0 inputs and then fails the length test below.
  const uint32_t count = p[3] == uint8_t(NetPacketType::Inputs) && body >= NetInputsFixedBytes ? at[12] : 0;
  size_t expected = 0;
  if (!BodyBytes(p[3], count, expected) || body != expected || count > NetInputWindow)
    return NetPacketFault::Malformed;

  // Filled here and copied out only at the end, so that a fault found halfway leaves the caller's
  // packet untouched.
  TNetPacket got;
  got.Type = static_cast<NetPacketType>(p[3]);
  switch (got.Type) {
    case NetPacketType::Hello:
      if (!GetHello(at, got.Hello)) return NetPacketFault::Malformed;
      break;
    case NetPacketType::Accept: break;
    case NetPacketType::Refuse:
    case NetPacketType::Leave:
      got.Reason = at[0];
      if (!ReasonKnown(got.Type, got.Reason)) return NetPacketFault::Malformed;
      break;
    case NetPacketType::Pause:
      if (at[0] > 1) return NetPacketFault::Malformed;
      got.Paused = at[0] == 1;
      break;
    case NetPacketType::Hash:
      got.HashFrame = static_cast<uint32_t>(GetLittleEndian(at, 4));
      got.Hash = GetLittleEndian(at + 4, 8);
      break;
    case NetPacketType::Inputs: {
      got.Ack = static_cast<uint32_t>(GetLittleEndian(at, 4));
      got.Present = static_cast<uint32_t>(GetLittleEndian(at + 4, 4));
      got.First = static_cast<uint32_t>(GetLittleEndian(at + 8, 4));
      got.Count = count;
      // The frames are counted from 0 and never wrap within a match.
      if (got.First > UINT32_MAX - count) return NetPacketFault::Malformed;
      const uint8_t* bits = at + NetInputsFixedBytes;
      for (uint32_t i = 0; i < count; ++i) {
        uint32_t v = 0;
        for (int b = 0; b < RecordedInputBits; ++b) {
          const uint32_t n = i * RecordedInputBits + static_cast<uint32_t>(b);
          v |= uint32_t{(bits[n / 8] >> (n % 8)) & 1u} << b;
        }
        if (!UnpackInput(v & InputMask, got.Inputs[i])) return NetPacketFault::Malformed;
      }
      // The padding of the last byte is zero.
      const uint32_t used = count * RecordedInputBits;
      // With 13 bits used, the top three bits of byte 1 must be zero. When the inputs end on a
      // whole byte there is no padding, and bits[used / 8] would already be the CRC.
      if (used % 8 != 0 && (bits[used / 8] >> (used % 8)) != 0) return NetPacketFault::Malformed;
      break;
    }
  }
  packet = got;
  return NetPacketFault::None;
}
