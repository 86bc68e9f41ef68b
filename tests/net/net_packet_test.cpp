// The packets of online play: every type comes back as it was sent, and
// bytes that are short, foreign, of another version, damaged or out of
// range are refused; the handshake refuses a match this game cannot play.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/Crc32.h"
#include "base/LittleEndian.h"
#include "data/TeamSet.h"
#include "net/NetPacket.h"

namespace {

// Gives back an empty vector when the encoder refuses the packet and returns 0, which the tests
// use to tell a refusal from a sent packet.
std::vector<uint8_t> Encoded(const TNetPacket& p) {
  uint8_t bytes[MaxNetPacketBytes];
  const size_t size = EncodeNetPacket(p, bytes);
  return {bytes, bytes + size};
}

// The bytes' checksum made right again, as a packet that is sound but
// says something out of range.
void Reseal(std::vector<uint8_t>& bytes) {
  // The last four bytes hold the CRC-32 of everything before them: in a 29-byte packet, bytes 0 to
  // 24 are summed and the result goes into 25 to 28. There must be at least four bytes, or the
  // subtraction wraps round.
  const size_t at = bytes.size() - 4;
  PutLittleEndian(bytes.data() + at, Crc32(bytes.data(), at), 4);
}

// A valid hello for the tests to spoil. Home and away differ, as do their controllers, so fields
// swapped on the way would show.
TNetPacket Hello() {
  TNetPacket p;
  p.Type = NetPacketType::Hello;
  p.Hello.TeamsHash = 0xDEADBEEF;
  p.Hello.Setup.Seed = 0x0123456789ABCDEFull;
  p.Hello.Setup.Home = 4;
  p.Hello.Setup.Away = 17;
  p.Hello.Setup.HomeController = ctKeys1;
  p.Hello.Setup.AwayController = ctComputer;
  p.Hello.Setup.Pitch = 5, p.Hello.Setup.Wind = 4, p.Hello.Setup.Referee = 16, p.Hello.Setup.Skill = 2;
  // Eleven characters, just under the length of twelve that a later case expects to be refused.
  std::strcpy(p.Hello.Setup.HalfLength, "Golden Goal");
  return p;
}

TNetPacket Inputs(uint32_t count) {
  TNetPacket p;
  p.Type = NetPacketType::Inputs;
  p.Ack = 77, p.Present = 80, p.First = 70, p.Count = count;
  // Each flag follows its own rhythm, so two flags exchanged in the packing would show. Input 7,
  // for example, has direction 7 with KickDown, KickTapped and Forget set, and both pass flags
  // clear.
  for (uint32_t i = 0; i < count; ++i)
    p.Inputs[i] = {.Dir = static_cast<uint8_t>(i % 9), .KickDown = i % 2 == 1, .KickTapped = i % 3 == 1,
                   .PassDown = i % 4 == 1, .PassTapped = i % 5 == 1, .Forget = i == 7};
  return p;
}

TEST(NetPacket, EveryTypeComesBackAsSent) {
  // The counts cover an empty window, a full one and sizes that end inside a byte: five inputs
  // take 50 bits, so 7 bytes with 6 bits of padding.
  std::vector<TNetPacket> packets = {Hello(), Inputs(0), Inputs(1), Inputs(5), Inputs(NetInputWindow)};
  const auto add = [&](NetPacketType type, void (*fill)(TNetPacket&)) {
    TNetPacket p;
    p.Type = type;
    fill(p);
    packets.push_back(p);
  };
  add(NetPacketType::Accept, [](TNetPacket&) {});
  add(NetPacketType::Refuse, [](TNetPacket& p) { p.Reason = uint8_t(NetRefusal::OtherTeams); });
  add(NetPacketType::Leave, [](TNetPacket& p) { p.Reason = uint8_t(NetLeaving::Disagree); });
  add(NetPacketType::Pause, [](TNetPacket& p) { p.Paused = true; });
  add(NetPacketType::Hash, [](TNetPacket& p) { p.HashFrame = 600, p.Hash = 0xFEDCBA9876543210ull; });

  for (const TNetPacket& sent : packets) {
    SCOPED_TRACE(static_cast<int>(sent.Type));
    const std::vector<uint8_t> bytes = Encoded(sent);
    ASSERT_FALSE(bytes.empty());
    TNetPacket got;
    ASSERT_EQ(DecodeNetPacket(bytes, got), NetPacketFault::None);
    EXPECT_EQ(got.Type, sent.Type);
    // These fields are compared whatever the type; those a packet was not given stand at their
    // defaults on both sides.
    EXPECT_EQ(got.Reason, sent.Reason);
    EXPECT_EQ(got.Paused, sent.Paused);
    EXPECT_EQ(got.HashFrame, sent.HashFrame);
    EXPECT_EQ(got.Hash, sent.Hash);
    EXPECT_EQ(got.Ack, sent.Ack);
    EXPECT_EQ(got.Present, sent.Present);
    EXPECT_EQ(got.First, sent.First);
    // Fatal, because the loop below indexes both input arrays by this count.
    ASSERT_EQ(got.Count, sent.Count);
    for (uint32_t i = 0; i < sent.Count; ++i) EXPECT_EQ(got.Inputs[i], sent.Inputs[i]) << i;
    if (sent.Type == NetPacketType::Hello) {
      const TRecordingSetup &a = got.Hello.Setup, &b = sent.Hello.Setup;
      // Hello() leaves SimVersion alone, so this also shows that an untouched hello announces the
      // current version.
      EXPECT_EQ(got.Hello.SimVersion, MatchSimVersion);
      EXPECT_EQ(got.Hello.TeamsHash, sent.Hello.TeamsHash);
      EXPECT_EQ(a.Seed, b.Seed);
      EXPECT_EQ(a.Home, b.Home);
      EXPECT_EQ(a.Away, b.Away);
      EXPECT_EQ(a.HomeController, b.HomeController);
      EXPECT_EQ(a.AwayController, b.AwayController);
      EXPECT_EQ(a.Pitch, b.Pitch);
      EXPECT_EQ(a.Wind, b.Wind);
      EXPECT_EQ(a.Referee, b.Referee);
      EXPECT_EQ(a.Skill, b.Skill);
      EXPECT_STREQ(a.HalfLength, b.HalfLength);
    }
  }
  // Sixteen inputs at 10 bits each in 20 bytes.
  EXPECT_EQ(Encoded(Inputs(NetInputWindow)).size(), MaxNetInputsPacketBytes);
}

TEST(NetPacket, BytesThatAreNotASoundPacketAreRefused) {
  // Six inputs take 60 bits, so 8 bytes with 4 bits of padding. The cases below rely on this
  // layout: the first frame at byte 12, the count at 16, inputs from 17 to 24 and the checksum in
  // the last four bytes.
  const std::vector<uint8_t> good = Encoded(Inputs(6));
  // The expected faults fix the order of the decoder's checks. A wrong magic or version is named
  // although the checksum no longer fits, so those come before it. Cases about the content call
  // Reseal, as they would otherwise end as Damaged. A count of 7 needs 9 input bytes where 8 are
  // present, and six frames starting at 0xFFFFFFFE run past the 32-bit range.
  struct Case {
    const char* what;
    void (*change)(std::vector<uint8_t>&);
    NetPacketFault fault;
  } cases[] = {
      {"nothing", [](std::vector<uint8_t>& b) { b.clear(); }, NetPacketFault::Short},
      {"the magic alone", [](std::vector<uint8_t>& b) { b.resize(2); }, NetPacketFault::Short},
      {"a header without its checksum", [](std::vector<uint8_t>& b) { b.resize(6); }, NetPacketFault::Short},
      {"another program's", [](std::vector<uint8_t>& b) { b[1] = 'X'; }, NetPacketFault::Foreign},
      {"a version to come", [](std::vector<uint8_t>& b) { b[2] = 2; }, NetPacketFault::OtherVersion},
      {"a bit flipped", [](std::vector<uint8_t>& b) { b[9] ^= 0x10; }, NetPacketFault::Damaged},
      {"cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }, NetPacketFault::Damaged},
      {"a type we do not know", [](std::vector<uint8_t>& b) { b[3] = 99, Reseal(b); }, NetPacketFault::Malformed},
      {"a byte too many", [](std::vector<uint8_t>& b) { b.insert(b.end() - 4, 0), Reseal(b); },
       NetPacketFault::Malformed},
      {"more inputs than the window", [](std::vector<uint8_t>& b) { b[16] = 17, Reseal(b); },
       NetPacketFault::Malformed},
      {"a count its bytes do not hold", [](std::vector<uint8_t>& b) { b[16] = 7, Reseal(b); },
       NetPacketFault::Malformed},
      // The first input's direction: bits 0..3 of the first input byte.
      {"a direction above 8", [](std::vector<uint8_t>& b) { b[17] = (b[17] & 0xF0) | 9, Reseal(b); },
       NetPacketFault::Malformed},
      {"the padding bits set", [](std::vector<uint8_t>& b) { b[b.size() - 5] |= 0x80, Reseal(b); },
       NetPacketFault::Malformed},
      {"frames past the last there is",
       [](std::vector<uint8_t>& b) { PutLittleEndian(b.data() + 12, 0xFFFFFFFEu, 4), Reseal(b); },
       NetPacketFault::Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    c.change(bytes);
    TNetPacket got;
    // The good packet carries an Ack of 77, so a decoder that filled in fields before finding the
    // fault would overwrite this marker.
    got.Ack = 12345;
    EXPECT_EQ(DecodeNetPacket(bytes, got), c.fault);
    EXPECT_EQ(got.Ack, 12345u) << "left as it was";
  }
}

TEST(NetPacket, ControlMessagesOutOfRangeAreRefused) {
  // Each packet is encoded while valid and spoilt afterwards, since the encoder refuses values out
  // of range. Offset 17 of the hello is the away team: set to 4, it equals the home team.
  struct Case {
    const char* what;
    TNetPacket packet;
    size_t at;  // the body byte made wrong, after the header
    uint8_t value;
  } cases[] = {
      {"a pause neither on nor off", [] { TNetPacket p; p.Type = NetPacketType::Pause; return p; }(), 0, 2},
      {"a leaving without a reason",
       [] { TNetPacket p; p.Type = NetPacketType::Leave, p.Reason = 1; return p; }(), 0, 0},
      {"a refusal of no known reason",
       [] { TNetPacket p; p.Type = NetPacketType::Refuse, p.Reason = 1; return p; }(), 0, 9},
      {"a half length too long", Hello(), 25, 12},
      {"a text with a hole in it", Hello(), 26 + 3, 0},
      {"one team against itself", Hello(), 17, 4},
      {"a team beyond the team set", Hello(), 16, MaxTeams},
      {"a controller there is not", Hello(), 19, ctComputer + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = Encoded(c.packet);
    ASSERT_FALSE(bytes.empty());
    bytes[NetPacketHeaderBytes + c.at] = c.value;
    // Without a fresh checksum the result would be Damaged, and the range check would not be
    // reached.
    Reseal(bytes);
    TNetPacket got;
    EXPECT_EQ(DecodeNetPacket(bytes, got), NetPacketFault::Malformed);
  }
  // What would be refused on arrival is never sent.
  TNetPacket too_many = Inputs(NetInputWindow);
  too_many.Count = NetInputWindow + 1;
  TNetPacket far_direction = Inputs(3);
  far_direction.Inputs[2].Dir = 9;
  TNetPacket long_wind = Hello();
  // Cut down to a byte, 300 would become 44; the encoder has to refuse it instead of sending
  // another value.
  long_wind.Hello.Setup.Wind = 300;
  TNetPacket past_the_last = Inputs(3);
  // Three inputs from here would be frames 4294967294, 4294967295 and then 0 by wrapping round.
  past_the_last.First = UINT32_MAX - 1;
  for (const TNetPacket& p : {too_many, far_direction, long_wind, past_the_last}) EXPECT_TRUE(Encoded(p).empty());
}

TEST(NetPacket, RandomBytesAndMutationsAreDroppedWithoutHarm) {
  std::mt19937 random(2026);
  // Draws from 0 to n - 1, so n must not be 0.
  const auto below = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  const std::vector<std::vector<uint8_t>> sound = {Encoded(Hello()), Encoded(Inputs(16)), Encoded(Inputs(3))};
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint8_t> bytes;
    if (i % 2 == 0) {
      // Lengths run from 0 to 79, the empty packet included.
      bytes.resize(below(80));
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(below(256));
      // Half of the random packets get the right magic, so that they reach the checks behind it.
      if (bytes.size() >= 2 && i % 4 == 0) bytes[0] = 'G', bytes[1] = 'N';
    } else {
      bytes = sound[below(sound.size())];
      // One to three bytes are changed. The XOR value is never 0, so each step alters its byte,
      // though two steps on the same byte may cancel out and leave the packet sound.
      for (size_t n = 1 + below(3); n > 0; --n) bytes[below(bytes.size())] ^= static_cast<uint8_t>(1 + below(255));
      if (i % 3 == 0) Reseal(bytes);  // past the checksum, into the fields' own checks
    }
    TNetPacket got;
    const NetPacketFault fault = DecodeNetPacket(bytes, got);
    if (fault != NetPacketFault::None) continue;
    // What is taken is within range and comes back to the same bytes.
    EXPECT_LE(got.Count, NetInputWindow);
    // Bytes that are accepted must be exactly what the encoder would write, so stray padding bits
    // or a second spelling of the same packet would be caught here.
    EXPECT_EQ(Encoded(got), bytes);
  }
}

TEST(NetPacket, TheHandshakeRefusesAMatchThisGameCannotPlay) {
  TTeam home{}, away{};
  home.Squad[3].Speed = 70;
  away.Squad[9].Tack = 55;
  TNetHello hello = Hello().Hello;
  hello.TeamsHash = NetTeamsHash(home, away);
  EXPECT_EQ(CheckHello(hello, home, away), NetRefusal::None);

  TNetHello other_sim = hello;
  // The teams' hash still fits, so the version alone decides.
  other_sim.SimVersion = MatchSimVersion + 1;
  EXPECT_EQ(CheckHello(other_sim, home, away), NetRefusal::OtherSimulation);
  EXPECT_STREQ(NetRefusalText(NetRefusal::OtherSimulation),
               "The other game runs another version of the match simulation");

  TTeam changed = away;
  // A single point in one player's skill is enough to change the hash.
  changed.Squad[9].Tack = 56;
  EXPECT_EQ(CheckHello(hello, home, changed), NetRefusal::OtherTeams);
  // The teams in the other order are not the same match.
  EXPECT_EQ(CheckHello(hello, away, home), NetRefusal::OtherTeams);
}

}  // namespace
