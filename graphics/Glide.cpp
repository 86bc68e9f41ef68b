#include "graphics/Glide.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>

GlideTable Glide;
bool GlideLoaded = false;
std::string GlideLoadFailure;

namespace {

void* GlideHandle = nullptr;

void* LookupInLibrary(void* context, const char* name) { return dlsym(context, name); }

}  // namespace

void FillGlideTable(GlideSymbolLookup lookup, void* context) {
  Glide = GlideTable{};
  // The cast from a data pointer to a function pointer is how dlsym results
  // are used on this platform.
#define GV_GLIDE_FILL(ret, name, args) Glide.name = reinterpret_cast<ret(*) args>(lookup(context, #name));
  GV_GLIDE_ENTRY_POINTS(GV_GLIDE_FILL)
#undef GV_GLIDE_FILL
}

bool LoadGlide(const std::string& library_path) {
  FreeGlide();
  GlideLoadFailure.clear();
  // An empty name would make dlopen hand back the program itself.
  if (library_path.empty()) {
    GlideLoadFailure = "no library named";
    return false;
  }
  GlideHandle = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!GlideHandle) {
    const char* why = dlerror();
    GlideLoadFailure = why ? why : library_path + " cannot be opened";
    return false;
  }
  FillGlideTable(LookupInLibrary, GlideHandle);
  GlideLoaded = true;
  return true;
}

void FreeGlide() {
  Glide = GlideTable{};
  GlideLoaded = false;
  if (GlideHandle) {
    dlclose(GlideHandle);
    GlideHandle = nullptr;
  }
}

bool GlideComplete() {
  bool complete = true;
#define GV_GLIDE_CHECK(ret, name, args) complete = complete && Glide.name != nullptr;
  GV_GLIDE_ENTRY_POINTS(GV_GLIDE_CHECK)
#undef GV_GLIDE_CHECK
  return complete;
}

std::string DefaultGlideLibrary() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  std::string folder = ".";
  if (length > 0) {
    path[length] = '\0';
    const char* slash = std::strrchr(path, '/');
    if (slash) folder.assign(path, slash == path ? 1 : static_cast<size_t>(slash - path));
  }
  if (folder.back() != '/') folder += '/';
  // Beside the game in its build folder; installed, in PREFIX/lib/grassvane.
  const std::string beside = folder + "libgvglide.so";
  const std::string installed = folder + "../lib/grassvane/libgvglide.so";
  return access(beside.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0 ? installed : beside;
}
