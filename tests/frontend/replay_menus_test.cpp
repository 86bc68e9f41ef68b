// The main menu's "Highlights" and "Replays", driven frame by frame through
// the key table: the highlights one after another in the viewer with their
// own teams, kits, score and minute, Esc ending them all, F6 keeping one for
// good, and everything put back afterwards; "No highlights"; the list of
// kept replays newest first, scrolling, watching, refusing to watch a
// damaged file and deleting after asking; the empty list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/Cues.h"
#include "data/TeamSet.h"
#include "engine3d/Kits.h"
#include "engine3d/VecMath.h"
#include "frontend/Menu.h"
#include "frontend/ReplayMenus.h"
#include "graphics/Display.h"
#include "graphics/FrameClock.h"
#include "input/Keys.h"
#include "match/FigureSync.h"
#include "match/Headless.h"
#include "match/Match.h"
#include "match/MatchScene.h"
#include "match/Overlays.h"
#include "match/ReplayFile.h"
#include "match/ReplayShow.h"
#include "match/SceneView.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Win.h"
#include "sim/World.h"
#include "tests/graphics/DrawRecorder.h"
#include "tests/graphics/overlay_fixture.h"
#include "tests/shell/TempFolder.h"

namespace {

using plat::VK_DELETE, plat::VK_DOWN, plat::VK_ESCAPE, plat::VK_F6, plat::VK_NEXT, plat::VK_RETURN,
    plat::VK_UP;

// Presses keys at given frames and notes what each frame showed: the
// viewer's frames have no 2D overlay, the menus' and the banner's have one.
class Screens : public ShellCalls {
 public:
  std::vector<std::pair<int, int>> keys;  // frame, virtual key
  std::function<void()> each_frame;
  int frame = 0, viewer_frames = 0, overlay_frames = 0;
  std::vector<std::string> minutes_seen;  // the minute under the score panel, as it changed
  const TMatchState* match = nullptr;      // the match record as it must stay, frame by frame
  int match_changed_frames = 0;
  void DrawMatchView(OverlayProc overlay) override {
    ++frame;
    if (match && !(CurrentMatch == *match)) ++match_changed_frames;
    (overlay ? overlay_frames : viewer_frames) += 1;
    if (!overlay && (minutes_seen.empty() || minutes_seen.back() != ReplayMinuteText()))
      minutes_seen.push_back(ReplayMinuteText());
    if (each_frame) each_frame();
    for (const auto& [f, vk] : keys)
      if (f == frame) KeyState[vk] = 1;
    if (frame > 20000) throw std::runtime_error("the screen never returned");
  }
};

// What showing replays may change, to see it all put back.
struct TState {
  std::vector<uint8_t> teams, team_set, referee, faces, texts;
  TRingCopy ring;
  std::vector<int32_t> values;
  bool operator==(const TState& o) const {
    return teams == o.teams && team_set == o.team_set && referee == o.referee && faces == o.faces &&
           texts == o.texts && ring.Bytes == o.ring.Bytes && ring.Pos == o.ring.Pos &&
           ring.Count == o.ring.Count && ring.Oldest == o.ring.Oldest && values == o.values;
  }
};

template <typename T>
void Append(std::vector<uint8_t>& out, const T* p, size_t n) {
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  out.insert(out.end(), b, b + n * sizeof(T));
}

TState StateNow() {
  TState s;
  Append(s.teams, MatchTeams, 2);
  Append(s.team_set, TeamSet, static_cast<size_t>(TeamCount));
  Append(s.referee, &MatchReferee, 1);
  for (auto& side : Players)
    for (TActor* p : side) Append(s.faces, FigureOf(*p)->Faces, FigureOf(*p)->FaceCount);
  for (TActor* o : Officials) Append(s.faces, FigureOf(*o)->Faces, FigureOf(*o)->FaceCount);
  Append(s.texts, ScreenTexts, MaxScreenTexts);
  s.ring = CopyRing();
  s.values = {Score[0],
              Score[1],
              HalfNumber,
              KitChanged,
              Paused,
              ReplayRequested,
              KeepReplay,
              SlowMotion,
              PlotBall,
              TacticsRequests,
              ReplayView,
              MurmurLevel,
              CheerLevel,
              ScreenTextCount,
              ScoreWidth,
              static_cast<int32_t>(TeamColour[0]),
              static_cast<int32_t>(TeamColour[1]),
              static_cast<int32_t>(RadarColour[0]),
              static_cast<int32_t>(RadarColour[1]),
              Ball.X,
              Ball.Y,
              Players[0][4]->X,
              Players[1][7]->Y,
              Officials[0]->X,
              CamPos.x,
              CamPos.y,
              CamPos.z,
              CamPivot.x,
              CamPivot.y,
              CamPivot.z,
              CamYaw,
              CamPitch,
              CamDistance,
              PerspectiveMode};
  return s;
}

class ReplayMenusTest : public ::testing::Test {
 protected:
  TempFolder folder{"replay_menus"};
  Screens screens;

  void SetUp() override {
    plat::EnableVirtualClock(true);
    plat::SetDataFolder(GV_GAME_DIR);
    ASSERT_TRUE(LoadTeamSet("Team Data\\default.tdt"));
    ASSERT_TRUE(LoadReferees("sys\\referee.dat"));
    TeamSetFile.clear();
    ASSERT_TRUE(PrepareHeadlessFigures());
    plat::SetDataFolder(folder.path());
    ResetMatchWorld();
    ResetMatchState();
    ResetReplayState();
    ResetMenus();
    ResetKeyState();
    ResetOverlays();
    ScreenWidth = 640;
    ScreenHeight = 480;
    PanelX = ScreenWidth;
    MonitorRate = 60;
    FramePeriod = int64_t{1} << 50;
    ResyncFrameClock();
    BindShellCalls(&screens);
    // The scene behind the menus: the last match, its clock on the panel.
    MatchTeams[0] = TeamSet[2];
    MatchTeams[1] = TeamSet[5];
    MatchReferee = Referees.Squad[1];
    Score[0] = 3;
    Score[1] = 1;
    PaintMatchKits();
    DressTeams();
    DressReferee();
    AddScreenText(601, 7, ClockText, 0);
    for (int32_t f = 0; f < 30; ++f) RecordReplayFrame();
  }
  void TearDown() override {
    BindShellCalls(nullptr);
    ResetFrameClock();
    MonitorRate = 0;
    ResetKeyState();
    ResetOverlays();
    ResetReplayState();
    ResetMenus();
    ResetMatchState();
    ResetTeamData();
    plat::SetDataFolder({});
    plat::EnableVirtualClock(false);
  }
  // Showing replays reads the match record and never writes it, not even
  // for a frame: held from here on, and checked with ExpectMatchHeld.
  TMatchState held{};
  uint64_t held_hash = 0;
  void HoldMatch() {
    held = CurrentMatch;
    held_hash = MatchStateHash(CurrentMatch);
    screens.match = &held;
  }
  void ExpectMatchHeld() const {
    EXPECT_EQ(screens.match_changed_frames, 0) << "frames drawn with the match record changed";
    EXPECT_TRUE(CurrentMatch == held);
    EXPECT_EQ(MatchStateHash(CurrentMatch), held_hash);
  }
  // A kept file of `frames` frames of made-up play between two teams of
  // the set (by team slot when it was kept), the second team in its second
  // kit when asked.
  static void Keep(const std::string& name, int home, int away, uint8_t goals_home, uint8_t goals_away,
                   int32_t minute, int64_t kept, bool kit_changed = false, int32_t frames = 40,
                   uint8_t half = 0) {
    const TRingCopy live = CopyRing();
    ResetReplay();
    for (int32_t f = 0; f < frames; ++f) {
      for (int32_t n = 0; n < ReplayPersons; ++n) {
        XTrack[n][ReplayPos] = 0x40000 + n * 0x10000 + f * 900;
        YTrack[n][ReplayPos] = 0x100000 + minute * 1000 + f * 700;
        DirTrack[n][ReplayPos] = static_cast<uint8_t>(f % 9);
        FrameTrack[n][ReplayPos] = static_cast<int16_t>(f % 20);
      }
      BallTrackX[ReplayPos] = 0x100000 + f * 2000;
      BallTrackY[ReplayPos] = 0x180000;
      ReplayPos = (ReplayPos + 1) % ReplayFrames;
      ReplayCount += 1;
    }
    TReplayHeader h{};
    h.Teams[0] = TeamSet[home];
    h.Teams[1] = TeamSet[away];
    if (kit_changed) ExchangeKitPairs(h.Teams[1]);
    h.Referee = Referees.Squad[7];
    h.Score[0] = goals_home;
    h.Score[1] = goals_away;
    h.KitChanged = kit_changed;
    h.HalfNumber = half;
    h.Minute = minute;
    h.Kept = kept;
    h.Frames = frames;
    ASSERT_TRUE(WriteReplayFile(name, h));
    PutRingBack(live);
  }
  // A figure's faces as a team's kit dresses the outfield player in entry i.
  static std::vector<uint16_t> DressedAs(const Model& figure, const TTeam& team, int i) {
    std::vector<Face> faces(figure.Faces, figure.Faces + figure.FaceCount);
    Model m = figure;
    m.Faces = faces.data();
    DressOutfield(m, team, team.Squad[i]);
    std::vector<uint16_t> colours;
    for (const Face& f : faces) colours.push_back(f.Colour);
    return colours;
  }
  static std::vector<uint16_t> ColoursOf(const Model& figure) {
    std::vector<uint16_t> colours;
    for (int i = 0; i < figure.FaceCount; ++i) colours.push_back(figure.Faces[i].Colour);
    return colours;
  }
  int ReplayFiles() const { return static_cast<int>(plat::FindFiles("replays\\replay*.gvr").size()); }
};

TEST_F(ReplayMenusTest, HighlightsPlayOneAfterAnotherInTheirOwnMatchAndEverythingIsPutBack) {
  Keep("replays\\highlight01.gvr", 0, 1, 1, 0, 12, 100);
  Keep("replays\\highlight02.gvr", 4, 6, 0, 2, 57, 200, true);
  Keep("replays\\highlight03.gvr", 0, 1, 2, 1, 88, 300);
  const TState before = StateNow();
  HoldMatch();
  // What the second one shows: its own teams, the away side in its second
  // kit, its score.
  bool second_checked = false;
  screens.each_frame = [&] {
    if (std::strcmp(ReplayMinuteText(), "57 min") != 0 || second_checked) return;
    second_checked = true;
    TTeam away = TeamSet[6];
    ExchangeKitPairs(away);
    const TMatchState& shown = ShownMatch();
    EXPECT_NE(&shown, &CurrentMatch);
    EXPECT_EQ(FieldText(shown.MatchTeams[0].Name), FieldText(TeamSet[4].Name));
    EXPECT_EQ(shown.Score[0] + shown.Score[1], 2);
    EXPECT_TRUE(shown.KitChanged);
    EXPECT_EQ(ColoursOf(*FigureOf(*Players[1][3])), DressedAs(*FigureOf(*Players[1][3]), away, 3));
    EXPECT_EQ(ColoursOf(*FigureOf(*Players[0][3])), DressedAs(*FigureOf(*Players[0][3]), TeamSet[4], 3));
  };
  HighlightsMenu();
  EXPECT_EQ(screens.minutes_seen, (std::vector<std::string>{"12 min", "57 min", "88 min"}));
  EXPECT_TRUE(second_checked);
  EXPECT_EQ(screens.viewer_frames, 3 * 39) << "every frame of each but the first, which the fade shows";
  EXPECT_TRUE(StateNow() == before) << "the scene behind the menus put back";
  ExpectMatchHeld();
  EXPECT_EQ(&ShownMatch(), &CurrentMatch) << "the scene names the match behind the menus again";
  EXPECT_EQ(ReplayFiles(), 0);
}

// A file kept after the change of ends has the home side in slot 1; its
// people, tracked by actor, are dressed and marked as the home and away
// sides they are, exactly as the same moment kept in the first half.
TEST_F(ReplayMenusTest, AReplayKeptInTheSecondHalfDressesEachSideInItsOwnKit) {
  Keep("replays\\highlight01.gvr", 4, 6, 1, 0, 30, 100);                // home 4 in slot 0
  Keep("replays\\highlight02.gvr", 6, 4, 0, 1, 30, 200, false, 40, 1);  // home 4 in slot 1
  struct Seen {
    bool taken = false;
    std::vector<std::vector<uint16_t>> colours;  // every person's figure
    std::vector<uint16_t> home3, away3;          // players 3 as their kits dress them
    uint32_t team[2], radar[2];
    uint8_t marked[2];
  };
  Seen halves[2];
  HoldMatch();
  screens.each_frame = [&] {
    Seen& s = halves[ShownMatch().HalfNumber % 2];
    if (s.taken || screens.frame < 3) return;
    s.taken = true;
    for (int n = 0; n < ReplayPersons; ++n) s.colours.push_back(ColoursOf(*ActorFigures[n]));
    s.home3 = DressedAs(*ActorFigures[3], TeamSet[4], 3);
    s.away3 = DressedAs(*ActorFigures[14], TeamSet[6], 3);
    for (int t = 0; t < 2; ++t) {
      s.team[t] = TeamColour[t];
      s.radar[t] = RadarColour[t];
      s.marked[t] = SceneView.Marked[t];
    }
  };
  HighlightsMenu();
  ASSERT_TRUE(halves[0].taken && halves[1].taken);
  EXPECT_EQ(halves[1].colours, halves[0].colours);
  EXPECT_EQ(halves[1].colours[3], halves[1].home3) << "a home player";
  EXPECT_EQ(halves[1].colours[14], halves[1].away3) << "an away player";
  for (int t = 0; t < 2; ++t) {
    EXPECT_EQ(halves[1].team[t], halves[0].team[t]) << t;
    EXPECT_EQ(halves[1].radar[t], halves[0].radar[t]) << t;
  }
  // Slot 0's marked player is one of the away side's in the second half.
  EXPECT_EQ(halves[0].marked[0] / 11, 0);
  EXPECT_EQ(halves[1].marked[0] / 11, 1);
  EXPECT_EQ(halves[1].marked[1] / 11, 0);
  ExpectMatchHeld();
}

TEST_F(ReplayMenusTest, EscEndsTheWholeRunAndF6KeepsTheOneWatchedOnce) {
  Keep("replays\\highlight01.gvr", 0, 1, 1, 0, 12, 100);
  Keep("replays\\highlight02.gvr", 4, 6, 0, 2, 57, 200);
  Keep("replays\\highlight03.gvr", 0, 1, 2, 1, 88, 300);
  const TState before = StateNow();
  // F6 twice in the second, Esc in it after that.
  HoldMatch();
  screens.keys = {{50, VK_F6}, {55, VK_F6}, {60, VK_ESCAPE}};
  std::string note;
  screens.each_frame = [&] {
    if (screens.frame == 58) note = ReplayNoteText();
  };
  HighlightsMenu();
  EXPECT_EQ(screens.minutes_seen, (std::vector<std::string>{"12 min", "57 min"})) << "Esc ends them all";
  EXPECT_EQ(note, "Kept in Replays");
  ASSERT_EQ(ReplayFiles(), 1) << "kept once";
  EXPECT_EQ(folder.Get("replays/replay0001.gvr"), folder.Get("replays/highlight02.gvr"));
  EXPECT_EQ(HighlightFiles().size(), 3u) << "the highlights stay for the next time";
  EXPECT_STREQ(ReplayNoteText(), "");
  EXPECT_TRUE(StateNow() == before);
  ExpectMatchHeld();
}

TEST_F(ReplayMenusTest, NoHighlightsIsSaidUntilAKey) {
  folder.Put("replays/highlight01.gvr", "GVRP", 4);  // nothing that can be shown
  const TState before = StateNow();
  screens.keys = {{20, VK_RETURN}};
  HighlightsMenu();
  EXPECT_EQ(screens.frame, 20 + 13) << "slid out after the key";
  EXPECT_EQ(screens.overlay_frames, 33) << "a panel over the scene";
  EXPECT_EQ(screens.viewer_frames, 0);
  EXPECT_EQ(PanelX, ScreenWidth);
  EXPECT_TRUE(StateNow() == before);
}

// "No highlights" in a menu panel in the menus' place, the message on an
// opaque box so that no line of the pitch shows through it.
class NoHighlightsPanel : public overlay_test::OverlayTest {};

TEST_F(NoHighlightsPanel, SaysSoOnAnOpaqueBoxInTheMenusPlace) {
  PanelX = ScreenWidth - MenuPanelWidth;
  PanelY = MenuPanelTop;
  const float w = float(ScreenWidth), h = float(ScreenHeight);
  const TPoint2 all[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  DrawFlatQuad(all, 0x2E6B2E);
  draw_recorder::Recorder rec;
  DrawNoHighlights();
  const auto texts = rec.Texts();
  const draw_recorder::DrawnText* said = rec.Find(texts, "No highlights");
  ASSERT_NE(said, nullptr);
  EXPECT_GE(said->x, PanelX);
  const float left = float(said->x), right = float(said->x + TextWidth("No highlights"));
  const float top = float(said->y), bottom = float(said->y + 10);
  const std::vector<draw_recorder::Quad> opaque = rec.Quads(rmGouraud);
  EXPECT_TRUE(std::any_of(opaque.begin(), opaque.end(), [&](const draw_recorder::Quad& q) {
    return q.x0 <= left && q.x1 >= right && q.y0 <= top && q.y1 >= bottom;
  })) << "an opaque box under the whole text";
  accel_test::ExpectGolden("frontend/no_highlights", Crop(PanelX, PanelY, MenuPanelWidth, 110),
                           MenuPanelWidth, 110);
}

TEST_F(ReplayMenusTest, TheListGoesNewestFirstScrollsAndDeletesAfterAsking) {
  // 45 kept in turn (each a minute later), and two that cannot be shown.
  for (int i = 1; i <= 45; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "replays\\replay%04d.gvr", i);
    Keep(name, i % 7, i % 7 + 1, static_cast<uint8_t>(i % 4), 1, i, 1'717'254'000 + 60 * i, false, 2);
  }
  folder.Put("replays/replay0046.gvr", "GVRP\x01", 5);
  folder.Put("replays/replay0047.gvr", "MZ", 2);
  struct Seen {
    int frame, cursor, top, rows;
  };
  std::vector<Seen> seen;
  screens.each_frame = [&] {
    seen.push_back({screens.frame, ReplayListCursor(), ReplayListFirstShown(),
                    static_cast<int>(ReplayListRowsShown().size())});
  };
  for (int f = 3; f <= 43; f += 2) screens.keys.push_back({f, VK_DOWN});  // 21 rows down
  screens.keys.insert(screens.keys.end(), {{47, VK_NEXT},
                                           {49, VK_NEXT},
                                           {51, VK_DOWN},
                                           {53, VK_UP},
                                           {55, VK_DELETE},
                                           {57, VK_ESCAPE},
                                           {59, VK_DELETE},
                                           {61, VK_RETURN},
                                           {63, VK_RETURN},
                                           {65, VK_UP},
                                           {67, VK_DELETE},
                                           {69, VK_RETURN},
                                           {71, VK_ESCAPE}});
  ReplaysMenu();
  const auto at = [&](int frame) {
    for (const Seen& s : seen)
      if (s.frame == frame + 1) return s;  // the frame after the key's
    return Seen{};
  };
  EXPECT_EQ(at(1).cursor, 0);
  EXPECT_EQ(at(1).rows, 47);
  EXPECT_EQ(at(43).cursor, 21);
  EXPECT_EQ(at(43).top, 2) << "scrolled to keep the cursor in view";
  EXPECT_EQ(at(47).cursor, 41);
  EXPECT_EQ(at(47).top, 22);
  EXPECT_EQ(at(49).cursor, 46) << "a page stops at the end";
  EXPECT_EQ(at(49).top, 27);
  EXPECT_EQ(at(51).cursor, 0) << "Down from the last wraps";
  EXPECT_EQ(at(51).top, 0);
  EXPECT_EQ(at(53).cursor, 46);
  EXPECT_EQ(at(57).rows, 47) << "Esc keeps it";
  EXPECT_EQ(at(61).rows, 46) << "Enter deletes it";
  EXPECT_FALSE(plat::ResolveExisting("replays\\replay0047.gvr"));
  EXPECT_EQ(at(61).cursor, 45);
  EXPECT_EQ(screens.viewer_frames, 0) << "Enter on a damaged file watches nothing";
  EXPECT_TRUE(plat::ResolveExisting("replays\\replay0046.gvr"));
  EXPECT_EQ(at(69).rows, 45) << "a sound one deleted too";
  EXPECT_FALSE(plat::ResolveExisting("replays\\replay0001.gvr")) << "the oldest, last but one in the list";
  const std::vector<TReplayRow>& rows = ReplayListRowsShown();
  ASSERT_EQ(rows.size(), 45u);
  EXPECT_EQ(rows[0].Name, "replay0045.gvr") << "newest first";
  EXPECT_EQ(rows[0].Minute, "45 min");
  EXPECT_EQ(rows[43].Name, "replay0002.gvr");
  EXPECT_FALSE(rows[44].Sound);
  EXPECT_EQ(rows[44].Line, "damaged: replay0046.gvr");
}

TEST_F(ReplayMenusTest, AnEmptyListOnlyGoesBack) {
  screens.keys = {{3, VK_DOWN}, {5, VK_RETURN}, {7, VK_DELETE}, {9, VK_RETURN}, {11, VK_ESCAPE}};
  ReplaysMenu();
  EXPECT_TRUE(ReplayListRowsShown().empty());
  EXPECT_EQ(screens.viewer_frames, 0);
  EXPECT_LT(screens.frame, 40);
}

TEST_F(ReplayMenusTest, AReplayIsWatchedFromTheListAndTheListComesBack) {
  Keep("replays\\replay0001.gvr", 0, 1, 1, 0, 12, 100);
  Keep("replays\\replay0002.gvr", 4, 6, 0, 2, 57, 200, true, 60);
  const TState before = StateNow();
  // The newest, then Esc in the viewer, then Esc again out of the list.
  HoldMatch();
  screens.keys = {{5, VK_RETURN}, {30, VK_ESCAPE}, {40, VK_ESCAPE}};
  ReplaysMenu();
  EXPECT_EQ(screens.minutes_seen, (std::vector<std::string>{"57 min"}));
  EXPECT_EQ(screens.viewer_frames, 30 - 5);
  EXPECT_EQ(ReplayFiles(), 2) << "F6 has nothing to keep here";
  EXPECT_TRUE(StateNow() == before);
  ExpectMatchHeld();
}

TEST(ReplayListRows, TheHomeSideComesFirstWhateverTheHalf) {
  TReplayEntry e;
  e.Name = "replay0003.gvr";
  SetShortString(e.Header.Teams[0].Name, sizeof e.Header.Teams[0].Name, "Away Side");
  SetShortString(e.Header.Teams[1].Name, sizeof e.Header.Teams[1].Name, "Home Side");
  e.Header.Score[0] = 4;
  e.Header.Score[1] = 2;
  e.Header.HalfNumber = 1;  // the second half: slot 0 holds the away side
  e.Header.Minute = 77;
  const TReplayRow row = MakeReplayRow(e);
  EXPECT_EQ(row.Home, "Home Side");
  EXPECT_EQ(row.Away, "Away Side");
  EXPECT_EQ(row.Score, "2 - 4");
  EXPECT_EQ(row.Minute, "77 min");
  e.Fault = ReplayFault::Foreign;
  EXPECT_EQ(MakeReplayRow(e).Line, "not a replay: replay0003.gvr");
  e.Fault = ReplayFault::OtherVersion;
  EXPECT_EQ(MakeReplayRow(e).Line, "another version: replay0003.gvr");
  // The window moves as little as it can.
  EXPECT_EQ(ReplayListTop(0, 19, 50), 0);
  EXPECT_EQ(ReplayListTop(0, 20, 50), 1);
  EXPECT_EQ(ReplayListTop(10, 5, 50), 5);
  EXPECT_EQ(ReplayListTop(40, 49, 50), 30);
  EXPECT_EQ(ReplayListTop(3, 2, 5), 0) << "a short list never scrolls";
}

}  // namespace
