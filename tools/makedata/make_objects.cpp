#include "tools/makedata/MakeData.h"
#include "tools/makedata/model_figure.h"

namespace makedata {

void MakeObjects(const Options& options) {
  for (const std::string& pose : FigurePoseNames())
    WriteDataFile(options, "objects/" + pose + ".qvo", EncodeQvo(BuildFigure(pose)));
  WriteDataFile(options, "objects/ball.qvo", EncodeQvo(BuildBall()));
}

}  // namespace makedata
