/*
 * Builds the program's models, encodes each to .qvo bytes and hands them to WriteDataFile under
 * objects/. Figure files take their names from FigurePoseNames, so a pose added there gains a file
 * here; the other names are fixed.
 */
#include "tools/makedata/MakeData.h"
#include "tools/makedata/model_figure.h"
#include "tools/makedata/model_scene.h"

namespace makedata {

void MakeObjects(const Options& options) {
  for (const std::string& pose : FigurePoseNames())
    WriteDataFile(options, "objects/" + pose + ".qvo", EncodeQvo(BuildFigure(pose)));
  WriteDataFile(options, "objects/ball.qvo", EncodeQvo(BuildBall()));
  WriteDataFile(options, "objects/newpitch.qvo", EncodeQvo(BuildPitchMarkings()));
  WriteDataFile(options, "objects/flag.qvo", EncodeQvo(BuildCornerFlag()));
  WriteDataFile(options, "objects/newline.qvo", EncodeQvo(BuildControlMarker()));
  WriteDataFile(options, "objects/newgoal.qvo", EncodeQvo(BuildGoal()));
}

}  // namespace makedata
