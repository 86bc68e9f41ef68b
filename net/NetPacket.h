// The messages two games send each other in online play, and their bytes.
//
// Every packet, little-endian throughout:
//   0     "GN"
//   2     u8 version (1)
//   3     u8 type (NetPacketType)
//   4     the body of its type, exactly as long as the type says
//   end   u32 CRC-32 of everything before it
//
// The bodies:
//   Hello   u32 simulation version, u32 CRC-32 of the two team records in
//           play, u64 seed, u8 home, u8 away (team set indexes), u8 kind,
//           u8 home controller, u8 away controller, u8 pitch, u8 wind,
//           u8 referee, u8 skill, u8 length of the half length (0..11), its
//           text, zeros to 11 bytes                               (37 bytes)
//   Accept  nothing
//   Refuse  u8 reason (NetRefusal)
//   Inputs  u32 the receiver's frames the sender holds without a gap, u32
//           the sender's present frame, u32 first frame, u8 count
//           (0..NetInputWindow), then the count inputs of the sender's
//           person, RecordedInputBits bits each from the lowest bit up,
//           zeros to a whole byte
//   Hash    u32 frame, u64 the match's state hash at that frame
//   Pause   u8 0 or 1: the sender's person holds the match paused
//   Leave   u8 reason (NetLeaving)
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "input/Control.h"
#include "match/MatchRecording.h"

constexpr uint8_t NetPacketVersion = 1;
// The inputs one packet carries at most: the oldest the other side has not
// acknowledged first, so a lost packet heals with the next one.
constexpr uint32_t NetInputWindow = 16;
constexpr size_t NetPacketHeaderBytes = 4, NetPacketCrcBytes = 4;
constexpr size_t NetHelloBytes = 37;
constexpr size_t NetInputsFixedBytes = 13;
constexpr size_t NetInputBytes(uint32_t count) { return (count * RecordedInputBits + 7) / 8; }
constexpr size_t MaxNetInputsPacketBytes =
    NetPacketHeaderBytes + NetInputsFixedBytes + NetInputBytes(NetInputWindow) + NetPacketCrcBytes;
// Room for the longest packet there is (a hello).
constexpr size_t MaxNetPacketBytes =
    std::max(MaxNetInputsPacketBytes, NetPacketHeaderBytes + NetHelloBytes + NetPacketCrcBytes);

enum class NetPacketType : uint8_t { Hello = 1, Accept, Refuse, Inputs, Hash, Pause, Leave };

// Why a game refuses another's hello.
enum class NetRefusal : uint8_t { None, OtherSimulation, OtherTeams, BadSetup };
// "the other game runs another version of the match simulation", and so on.
const char* NetRefusalText(NetRefusal reason);

// Why a side ends the match for both.
enum class NetLeaving : uint8_t { FullTime = 1, Quit, Disagree };

// What the host proposes: the match set-up (the teams' records as a hash).
struct TNetHello {
  uint32_t SimVersion = MatchSimVersion;
  uint32_t TeamsHash = 0;
  TRecordingSetup Setup;  // its Teams are not sent: TeamsHash stands for them
};

// The hash of the two team records a match is set up from, home first.
uint32_t NetTeamsHash(const TTeam& home, const TTeam& away);
// Whether this game can play the match a hello proposes; the teams'
// records are the ones this game holds for the two indexes.
NetRefusal CheckHello(const TNetHello& hello, const TTeam& home, const TTeam& away);

struct TNetPacket {
  NetPacketType Type = NetPacketType::Inputs;
  TNetHello Hello;                    // Hello
  uint8_t Reason = 0;                 // Refuse (NetRefusal), Leave (NetLeaving)
  uint32_t Ack = 0, Present = 0;      // Inputs
  uint32_t First = 0, Count = 0;      // Inputs
  TControlInput Inputs[NetInputWindow]{};
  uint32_t HashFrame = 0;             // Hash
  uint64_t Hash = 0;
  bool Paused = false;                // Pause
};

// Why a packet was dropped.
enum class NetPacketFault : uint8_t { None, Short, Foreign, OtherVersion, Damaged, Malformed };

// The packet's bytes into out; 0 (nothing written) for a packet that
// would be refused on arrival (a count beyond the window, a direction
// above 8, a reason or half length out of range).
size_t EncodeNetPacket(const TNetPacket& packet, std::span<uint8_t, MaxNetPacketBytes> out);
// Every field checked; packet is left as it was unless the bytes are sound.
NetPacketFault DecodeNetPacket(std::span<const uint8_t> bytes, TNetPacket& packet);
