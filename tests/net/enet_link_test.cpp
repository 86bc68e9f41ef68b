// Two games' connections over ENet on the loopback interface, in one
// process: the joiner finds the host, the handshake is answered, a
// simulation of another version is refused, and inputs cross on their
// own channel.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <random>

#include "data/TeamSet.h"
#include "net/EnetLink.h"
#include "net/NetPacket.h"
#include "net/NetSession.h"
#include "tests/net/NetFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto Patience = std::chrono::seconds(20);  // loopback answers in well under a second

// Host and joiner are already connected when a test body starts; if a fatal assertion fails in
// SetUp, gtest skips the body. Tests wait for packets through Until or Next, which keep servicing
// both ends meanwhile.
class EnetLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A port nobody here is likely to hold; another if it is taken.
    std::mt19937 random(static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
    // Stops at the first port that can be hosted, so port keeps the number the joiner needs below.
    // After twenty failures the assertion shows the host's last error.
    for (int tries = 0; tries < 20 && !hosted; ++tries) {
      port = static_cast<uint16_t>(std::uniform_int_distribution<int>(20000, 60000)(random));
      hosted = host.Host(port, "127.0.0.1");
    }
    ASSERT_TRUE(hosted) << host.Error();
    ASSERT_TRUE(joiner.Join("127.0.0.1", port)) << joiner.Error();
    // A successful Join does not yet count as a connection: both ends are serviced until each
    // reports that it is connected.
    ASSERT_TRUE(Until([&] { return host.Connected() && joiner.Connected(); }));
  }

  // Services both ends until the condition holds, for a bounded time.
  template <typename Condition>
  bool Until(Condition done) {
    // The wait ends at 20 seconds or 100000 rounds, whichever comes first. The condition is tested
    // once per round, after servicing, and the first true result returns at once, so a condition
    // that takes a packet, as in Next, does not go on to take a second one.
    const auto deadline = Clock::now() + Patience;
    for (int n = 0; n < 100000 && Clock::now() < deadline; ++n) {
      host.Service(1);
      joiner.Service(1);
      if (done()) return true;
    }
    return false;
  }

  static void Send(EnetLink& from, const TNetPacket& p, NetChannel channel) {
    uint8_t bytes[MaxNetPacketBytes];
    const size_t size = EncodeNetPacket(p, bytes);
    // gtest allows a fatal assertion only in a function returning void. It leaves just this
    // helper, so the test itself carries on after a packet that fails to encode.
    ASSERT_GT(size, 0u);
    from.Send({bytes, size}, channel);
  }

  // The next packet that end takes, decoded.
  bool Next(EnetLink& at, TNetPacket& p) {
    uint8_t bytes[MaxNetPacketBytes];
    size_t size = 0;
    // Receive runs inside the condition, and a size of 0 means nothing has arrived yet, so when
    // the wait succeeds the packet is already in bytes.
    if (!Until([&] { return (size = at.Receive(bytes)) != 0; })) return false;
    // The size is compared with the buffer first, and the && keeps a longer one from becoming a
    // span that reaches past the end of bytes.
    return size <= sizeof bytes && DecodeNetPacket({bytes, size}, p) == NetPacketFault::None;
  }

  // The joiner's answer to a hello, from the teams it holds.
  static TNetPacket Answer(const TNetHello& hello, const TTeam& home, const TTeam& away) {
    TNetPacket answer;
    const NetRefusal refusal = CheckHello(hello, home, away);
    answer.Type = refusal == NetRefusal::None ? NetPacketType::Accept : NetPacketType::Refuse;
    // An accepting answer carries the value of NetRefusal::None here; Type is what tells the two
    // answers apart.
    answer.Reason = static_cast<uint8_t>(refusal);
    return answer;
  }

  EnetLink host, joiner;
  uint16_t port = 0;
  bool hosted = false;
  TTeam home{}, away{};
};

TEST_F(EnetLinkTest, TheHandshakeIsAnsweredAndInputsCross) {
  // Makes home differ from the zeroed away team, so that swapping the two would change what is
  // hashed.
  home.Squad[0].Speed = 60;
  TNetPacket hello;
  hello.Type = NetPacketType::Hello;
  hello.Hello.Setup.Seed = 99;
  hello.Hello.Setup.Home = 0;
  hello.Hello.Setup.Away = 5;
  hello.Hello.TeamsHash = NetTeamsHash(home, away);
  Send(host, hello, NetChannel::Reliable);

  TNetPacket got;
  ASSERT_TRUE(Next(joiner, got));
  ASSERT_EQ(got.Type, NetPacketType::Hello);
  EXPECT_EQ(got.Hello.Setup.Seed, 99u);
  Send(joiner, Answer(got.Hello, home, away), NetChannel::Reliable);
  ASSERT_TRUE(Next(host, got));
  EXPECT_EQ(got.Type, NetPacketType::Accept);

  TNetPacket inputs;
  inputs.Type = NetPacketType::Inputs;
  // The two inputs stand for frames 3 and 4. The first stays at its default and the second is
  // filled, so the check of Inputs[1] below catches an input that slipped to the wrong place.
  inputs.First = 3, inputs.Count = 2;
  inputs.Inputs[1] = {.Dir = 5, .KickDown = true};
  Send(joiner, inputs, NetChannel::Inputs);
  ASSERT_TRUE(Next(host, got));
  ASSERT_EQ(got.Type, NetPacketType::Inputs);
  EXPECT_EQ(got.First, 3u);
  EXPECT_EQ(got.Inputs[1], inputs.Inputs[1]);

  // The joiner goes: the host hears of it.
  joiner.Close();
  EXPECT_TRUE(Until([&] { return host.Disconnected(); }));
}

TEST_F(EnetLinkTest, AnotherSimulationIsRefusedWithAPlainReason) {
  TNetPacket hello;
  hello.Type = NetPacketType::Hello;
  hello.Hello.SimVersion = MatchSimVersion + 1;
  // The hash matches the joiner's own teams, which leaves the version as the sole ground for
  // refusal.
  hello.Hello.TeamsHash = NetTeamsHash(home, away);
  Send(host, hello, NetChannel::Reliable);

  TNetPacket got;
  ASSERT_TRUE(Next(joiner, got));
  Send(joiner, Answer(got.Hello, home, away), NetChannel::Reliable);
  ASSERT_TRUE(Next(host, got));
  ASSERT_EQ(got.Type, NetPacketType::Refuse);
  EXPECT_STREQ(NetRefusalText(static_cast<NetRefusal>(got.Reason)),
               "The other game runs another version of the match simulation");
}

TEST(EnetLink, ATakenPortIsSaidPlainly) {
  std::mt19937 random(static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
  EnetLink first, second;
  uint16_t port = 0;
  bool hosted = false;
  for (int tries = 0; tries < 20 && !hosted; ++tries) {
    port = static_cast<uint16_t>(std::uniform_int_distribution<int>(20000, 60000)(random));
    hosted = first.Host(port, "127.0.0.1");
  }
  ASSERT_TRUE(hosted);
  // The first link still holds the port, as it lives until the end of the test.
  EXPECT_FALSE(second.Host(port, "127.0.0.1"));
  EXPECT_EQ(second.Error(), "Port " + std::to_string(port) + " is in use");
}

// Two sessions over the loopback line, on the real clock: they play the
// same match, and their state hashes agree at every check.
class EnetSessionTest : public NetTest {};

TEST_F(EnetSessionTest, TwoSessionsOverLoopbackPlayTheSameMatch) {
  const std::unique_ptr<TMatchState> start = KickOff(PeoplesMatch());
  ASSERT_TRUE(start);
  std::mt19937 random(static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
  EnetLink links[2];
  bool hosted = false;
  uint16_t port = 0;
  for (int tries = 0; tries < 20 && !hosted; ++tries) {
    port = static_cast<uint16_t>(std::uniform_int_distribution<int>(20000, 60000)(random));
    hosted = links[0].Host(port, "127.0.0.1");
  }
  ASSERT_TRUE(hosted);
  ASSERT_TRUE(links[1].Join("127.0.0.1", port));
  const auto begun = Clock::now();
  const auto ms = [&] {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begun).count());
  };
  for (int n = 0; n < 100000 && ms() < 20000 && !(links[0].Connected() && links[1].Connected()); ++n)
    for (EnetLink& l : links) l.Service(1);
  ASSERT_TRUE(links[0].Connected() && links[1].Connected());

  const std::vector<TControlInput> people[2] = {PersonScript(5, 400), PersonScript(6, 400)};
  // Each session plays on its own copy of one kick-off state, so a later difference can only come
  // from the play. Sessions are given raw pointers to these copies; declared before the sessions,
  // the copies are destroyed after them.
  std::unique_ptr<TMatchState> records[2] = {std::make_unique<TMatchState>(*start),
                                             std::make_unique<TMatchState>(*start)};
  TNetSession sessions[2];
  for (int side = 0; side < 2; ++side) sessions[side].Start(side, &links[side], ms(), records[side].get());
  constexpr uint32_t Checked = 2 * NetHashFrames;
  for (int n = 0; n < 100000 && ms() < 60000; ++n) {
    if (sessions[0].Confirmed > Checked && sessions[1].Confirmed > Checked) break;
    for (int side = 0; side < 2; ++side) {
      TNetSession& s = sessions[side];
      // The input handed over is for InputDelay frames ahead: with Present at 10 and a delay of 3
      // it is script entry 13. From entry 399 on the last input repeats, so a run longer than the
      // 400-frame script does not read past its end.
      s.Frame(people[side][std::min<size_t>(s.Present + s.InputDelay, 399)], ms());
    }
    links[0].Service(1);
  }
  for (const TNetSession& s : sessions) {
    EXPECT_EQ(s.State, NetState::Playing) << NetStateText(s.State);
    EXPECT_GT(s.Confirmed, Checked);
  }
  // Each side's own hash of the second check, and the other's: the same.
  const auto& mine = sessions[0].LocalHashes[2 % TNetSession::HashRing];
  const auto& theirs = sessions[1].LocalHashes[2 % TNetSession::HashRing];
  ASSERT_TRUE(mine.Known && theirs.Known);
  // The slot is the check's number modulo HashRing, so a later check could have taken it over; the
  // frame proves it still holds the second one.
  EXPECT_EQ(mine.Frame, Checked);
  EXPECT_EQ(mine.Hash, theirs.Hash);
}

}  // namespace
