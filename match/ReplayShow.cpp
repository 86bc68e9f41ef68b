#include "match/ReplayShow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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
#include "sim/World.h"

namespace {

// Under the score panel, right-aligned with it.
constexpr int32_t MinuteY = 22, NoteY = 68, TextRightMargin = 4;  // the note below the replay sign

char MinuteText[16] = "";
char NoteText[64] = "";
int32_t MinuteEntry = -1, NoteEntry = -1;

// The people whose figures a file's match dresses, in one fixed order.
template <typename F>
void ForEachPersonFigure(F&& f) {
  for (auto& side : Players)
    for (TActor* p : side)
      if (p && p->Figure && p->Figure->Faces) f(*p->Figure);
  for (TActor* o : Officials)
    if (o && o->Figure && o->Figure->Faces) f(*o->Figure);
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

}  // namespace

void BeginReplayShow(TReplayShowKeep& k) {
  k.Teams[0] = MatchTeams[0];
  k.Teams[1] = MatchTeams[1];
  k.Referee = MatchReferee;
  k.KitChanged = KitChanged;
  k.Score[0] = Score[0];
  k.Score[1] = Score[1];
  k.HalfNumber = HalfNumber;
  k.TacticsRequests = TacticsRequests;
  k.Paused = Paused;
  k.ReplayRequested = ReplayRequested;
  k.KeepReplay = KeepReplay;
  k.SlowMotion = SlowMotion;
  k.PlotBall = PlotBall;
  k.ReplayView = ReplayView;
  k.MurmurLevel = MurmurLevel;
  k.CheerLevel = CheerLevel;
  // The viewer leaves the camera following the ball: the menus' view is kept.
  k.CamPivot = CamPivot;
  k.CamPos = CamPos;
  k.CamRot = CamRot;
  k.CamPitch = CamPitch;
  k.CamRoll = CamRoll;
  k.CamYaw = CamYaw;
  k.CamDistance = CamDistance;
  k.PerspectiveMode = PerspectiveMode;
  for (int t = 0; t < 2; ++t)
    if (ControlMarkers[t]) k.Markers[t] = *ControlMarkers[t];
  std::copy(std::begin(ScreenTexts), std::end(ScreenTexts), k.Texts);
  k.TextCount = ScreenTextCount;
  k.ScoreWidth = ScoreWidth;
  std::copy(std::begin(TeamColour), std::end(TeamColour), k.TeamColour);
  std::copy(std::begin(RadarColour), std::end(RadarColour), k.RadarColour);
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
  MatchTeams[0] = h.Teams[0];
  MatchTeams[1] = h.Teams[1];
  MatchReferee = h.Referee;
  KitChanged = h.KitChanged;
  Score[0] = h.Score[0];
  Score[1] = h.Score[1];
  HalfNumber = h.HalfNumber;
  // The kits as they were worn: the clash was settled when it was kept.
  PaintMatchKits(false);
  DressTeams();
  DressReferee();
  if (DisplayOpen) BuildScorePage();  // written into the page and sent to the card
  std::snprintf(MinuteText, sizeof MinuteText, "%d min", static_cast<int>(h.Minute));
  PlaceText(MinuteEntry, MinuteText, MinuteY);
  ShowReplayNote("");
}

bool WatchLoadedReplay(void (*keep)()) {
  ClearKeys();
  ReplayRequested = true;
  RewindReplay();
  RunReplayViewer(keep);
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
  MatchTeams[0] = k.Teams[0];
  MatchTeams[1] = k.Teams[1];
  MatchReferee = k.Referee;
  KitChanged = k.KitChanged;
  Score[0] = k.Score[0];
  Score[1] = k.Score[1];
  HalfNumber = k.HalfNumber;
  TacticsRequests = k.TacticsRequests;
  Paused = k.Paused;
  ReplayRequested = k.ReplayRequested;
  KeepReplay = k.KeepReplay;
  SlowMotion = k.SlowMotion;
  PlotBall = k.PlotBall;
  ReplayView = k.ReplayView;
  MurmurLevel = k.MurmurLevel;
  CheerLevel = k.CheerLevel;
  CamPivot = k.CamPivot;
  CamPos = k.CamPos;
  CamRot = k.CamRot;
  CamPitch = k.CamPitch;
  CamRoll = k.CamRoll;
  CamYaw = k.CamYaw;
  CamDistance = k.CamDistance;
  PerspectiveMode = k.PerspectiveMode;
  // With nobody in control behind the menus, nothing else moves the markers back.
  for (int t = 0; t < 2; ++t)
    if (ControlMarkers[t]) *ControlMarkers[t] = k.Markers[t];
  std::copy(std::begin(k.Texts), std::end(k.Texts), ScreenTexts);
  ScreenTextCount = k.TextCount;
  ScoreWidth = k.ScoreWidth;
  std::copy(std::begin(k.TeamColour), std::end(k.TeamColour), TeamColour);
  std::copy(std::begin(k.RadarColour), std::end(k.RadarColour), RadarColour);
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
