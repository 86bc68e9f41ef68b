#include "tools/makedata/MakeData.h"

namespace makedata {

void MakeObjects(const Options&) {}

}  // namespace makedata
