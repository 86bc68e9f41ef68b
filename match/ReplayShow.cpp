#include "match/ReplayShow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "match/FigureSync.h"
#include "audio/Cues.h"
#include "engine3d/Figure.h"
#include "engine3d/Kits.h"
#include "graphics/Display.h"
#include "graphics/Font.h"
#include "graphics/FrameClock.h"
#include "graphics/Images.h"
#include "input/Keys.h"
#include "match/Match.h"
#include "match/MatchScene.h"
#include "match/Replay.h"
#include "match/SceneView.h"
#include "sim/World.h"

namespace {

// Under the score panel, right-aligned with it.
constexpr int32_t MinuteY = 22, NoteY = 68, TextRightMargin = 4;  // the note below the replay sign

// The match of the file being shown, as far as its header tells it.
TMatchState FileMatch;

char MinuteText[16] = "";
char NoteText[64] = "";
int32_t MinuteEntry = -1, NoteEntry = -1;

// The people whose figures a file's match dresses, in one fixed order.
template <typename F>
void ForEachPersonFigure(F&& f) {
  for (auto& side : Players)
    for (TActor* p : side)
      if (p && FigureOf(*p) && FigureOf(*p)->Faces) f(*FigureOf(*p));
  for (TActor* o : Officials)
    if (o && FigureOf(*o) && FigureOf(*o)->Faces) f(*FigureOf(*o));
}

std::vector<uint8_t> CopyPage(int32_t slot) {
  const TPictureSlot& s = PictureSlots[slot];
  if (!s.Page) return {};
  return {s.Page, s.Page + static_cast<size_t>(s.Width) * static_cast<size_t>(s.Height)};
}

void PutPageBack(int32_t slot, const std::vector<uint8_t>& bytes) {
  const TPictureSlot& s = PictureSlots[slot];
  if (s.Page && bytes.size() == static_cast<size_t>(s.Width) * static_cast<size_t>(s.Height))
    std::copy(bytes.begin(), bytes.end(), s.Page);
}

// A text of ours under the score panel: added once, then only changed.
void PlaceText(int32_t& entry, const char* text, int32_t y) {
  if (entry < 0) {
    if (!AddScreenText(0, y, text, 0)) return;
    entry = ScreenTextCount - 1;
  }
  ScreenTexts[entry].X = ScreenWidth - TextRightMargin - TextWidth(text);
}

template <typename T>
void CopyValue(T& to, const T& from) {
  if constexpr (std::is_array_v<T>)
    std::copy(std::begin(from), std::end(from), std::begin(to));
  else
    to = from;
}

// Each value showing replays changes, with where it is kept meanwhile.
template <typename Keep, typename F>
void PairKept(Keep& k, F&& pair) {
  pair(k.TacticsRequests, TacticsRequests);
  pair(k.Paused, Paused);
  pair(k.ReplayRequested, ReplayRequested);
  pair(k.KeepReplay, KeepReplay);
  pair(k.SlowMotion, SlowMotion);
  pair(k.PlotBall, PlotBall);
  pair(k.ReplayView, ReplayView);
  pair(k.MurmurLevel, MurmurLevel);
  pair(k.CheerLevel, CheerLevel);
  // The viewer leaves the camera following the ball: the menus' view is kept.
  pair(k.CamPivot, CamPivot);
  pair(k.CamPos, CamPos);
  pair(k.CamRot, CamRot);
  pair(k.CamPitch, CamPitch);
  pair(k.CamRoll, CamRoll);
  pair(k.CamYaw, CamYaw);
  pair(k.CamDistance, CamDistance);
  pair(k.PerspectiveMode, PerspectiveMode);
  // With nobody in control behind the menus, nothing else moves the markers back.
  for (int t = 0; t < 2; ++t)
    if (ControlMarkers[t]) pair(k.Markers[t], *ControlMarkers[t]);
  pair(k.Texts, ScreenTexts);
  pair(k.TextCount, ScreenTextCount);
  pair(k.ScoreWidth, ScoreWidth);
  pair(k.TeamColour, TeamColour);
  pair(k.RadarColour, RadarColour);
}

}  // namespace

void BeginReplayShow(TReplayShowKeep& k) {
  PairKept(k, [](auto& kept, const auto& live) { CopyValue(kept, live); });
  k.Faces.clear();
  ForEachPersonFigure([&](const Model& m) { k.Faces.insert(k.Faces.end(), m.Faces, m.Faces + m.FaceCount); });
  k.KitPage = CopyPage(KitPageSlot);
  k.ScorePage = CopyPage(ScorePageSlot);
  k.Ring = CopyRing();
  MinuteEntry = NoteEntry = -1;
  MinuteText[0] = NoteText[0] = '\0';
  TacticsRequests = 0;  // no name on the score panel marked as waiting
  StartCrowd();
  ClearKeys();
  if (DisplayOpen) FadeOut();
}

void ShowReplayMatch(const TReplayHeader& h) {
  FileMatch = TMatchState{};
  FileMatch.MatchTeams[0] = h.Teams[0];
  FileMatch.MatchTeams[1] = h.Teams[1];
  FileMatch.MatchReferee = h.Referee;
  FileMatch.KitChanged = h.KitChanged;
  FileMatch.Score[0] = h.Score[0];
  FileMatch.Score[1] = h.Score[1];
  FileMatch.HalfNumber = h.HalfNumber;
  // The tracks are by actor: the home side's (actors 0..10) played in slot
  // 0 until the change of ends and in slot 1 after it.
  const int home = h.HalfNumber % 2;
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < 11; ++i) FileMatch.Players[t][i].Index = static_cast<uint8_t>((t ^ home) * 11 + i);
    FileMatch.Keepers[t] = FileMatch.Players[t][0];
  }
  for (int k = 0; k < 3; ++k) FileMatch.Officials[k].Index = static_cast<uint8_t>(22 + k);
  SceneView.Match = &FileMatch;
  // The kits as they were worn: the clash was settled when it was kept.
  PaintMatchKits(false, FileMatch);
  DressTeams(FileMatch);
  DressReferee(FileMatch);
  if (DisplayOpen) BuildScorePage();  // written into the page and sent to the card
  std::snprintf(MinuteText, sizeof MinuteText, "%d min", static_cast<int>(h.Minute));
  PlaceText(MinuteEntry, MinuteText, MinuteY);
  ShowReplayNote("");
}

bool WatchLoadedReplay(void (*keep)()) {
  ClearKeys();
  ReplayRequested = true;
  RewindReplay();
  RunReplayViewer(keep, FileMatch);
  const bool to_end = ReplayRequested;
  ReplayRequested = false;
  ClearKeys();
  ResyncFrameClock();
  return to_end;
}

void ShowReplayNote(const char* text) {
  std::snprintf(NoteText, sizeof NoteText, "%s", text);
  if (NoteText[0] != '\0' || NoteEntry >= 0) PlaceText(NoteEntry, NoteText, NoteY);
}

void EndReplayShow(const TReplayShowKeep& k, OverlayProc overlay) {
  StopCrowd();
  SceneView.Match = &CurrentMatch;
  PairKept(k, [](const auto& kept, auto& live) { CopyValue(live, kept); });
  size_t at = 0;
  ForEachPersonFigure([&](Model& m) {
    if (at + m.FaceCount > k.Faces.size()) return;
    std::copy(k.Faces.begin() + static_cast<std::ptrdiff_t>(at),
              k.Faces.begin() + static_cast<std::ptrdiff_t>(at + m.FaceCount), m.Faces);
    at += m.FaceCount;
  });
  PutPageBack(KitPageSlot, k.KitPage);
  PutPageBack(ScorePageSlot, k.ScorePage);
  if (DisplayOpen) DownloadTextures();
  PutRingBack(k.Ring);
  MinuteEntry = NoteEntry = -1;
  MinuteText[0] = NoteText[0] = '\0';
  ClearKeys();
  if (DisplayOpen) {
    Shell().DrawMatchView(overlay);
    FadeIn();
  }
  ResyncFrameClock();
}

const char* ReplayMinuteText() { return MinuteText; }
const char* ReplayNoteText() { return NoteText; }
