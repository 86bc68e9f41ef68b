// The game side of the accelerator library: it is opened at run time by
// name and every entry point is looked up by name into one table, so game
// code calls Glide.grBufferClear(...) and so on.
#pragma once
#include <string>

#include "platform/glide_api.h"

struct GlideTable {
#define GV_GLIDE_TABLE_FIELD(ret, name, args) ret(*name) args = nullptr;
  GV_GLIDE_ENTRY_POINTS(GV_GLIDE_TABLE_FIELD)
#undef GV_GLIDE_TABLE_FIELD
};

extern GlideTable Glide;
// The library is open (its entry points may still be incomplete).
extern bool GlideLoaded;
// Why the last LoadGlide failed, as the system said it ("" when it did not).
extern std::string GlideLoadFailure;

// Opens the library at library_path and fills Glide. False, with
// GlideLoaded false and an empty table, when the library cannot be opened.
// A missing export leaves its pointer empty.
bool LoadGlide(const std::string& library_path);
// Closes the library and empties the table.
void FreeGlide();
// Every entry point of the table is filled.
bool GlideComplete();
// "libgvglide.so" in the folder of the running executable, or in
// ../lib/grassvane from it when the game is installed.
std::string DefaultGlideLibrary();

// Fills every pointer of Glide by name through lookup (null = missing).
// LoadGlide uses it with the opened library; tests may pass their own.
using GlideSymbolLookup = void* (*)(void* context, const char* name);
void FillGlideTable(GlideSymbolLookup lookup, void* context);
