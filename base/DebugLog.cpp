/*
 * Formats stamped lines and appends each to the log with its own AppendFile call. DebugLog throws
 * when an append fails. ReportFailure and LogEscapedException both go through ReportAndLog, which
 * prints the message first and turns that exception into another line on standard error.
 */
#include "base/DebugLog.h"

#include <cstdio>
#include <ios>

#include "platform/Files.h"

namespace {

constexpr const char* LogFile = "gvdebug.txt";

// Said first, so a log that cannot be written loses nothing of it.
void ReportAndLog(const std::string& text, const std::string* second_line) {
  std::fprintf(stderr, "Grassvane: %s\n", text.c_str());
  try {
    DebugLog(text);
    // Skipped when the first append throws, so the log never gets an address without its message.
    if (second_line) DebugLog(*second_line);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Grassvane: %s\n", e.what());
  }
}

}  // namespace

std::string LogStamp(const std::tm& local) {
  char stamp[32];
  // tm_mon counts from 0 and tm_year from 1900: mon 2, year 124 print as 03 and 24.
  std::snprintf(stamp, sizeof stamp, "[%02d/%02d/%02d %02d:%02d:%02d]  ", local.tm_mday, local.tm_mon + 1,
                local.tm_year % 100, local.tm_hour, local.tm_min, local.tm_sec);
  return stamp;
}

void DebugLog(const std::string& text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string line = LogStamp(local) + text + "\r\n";
  if (!plat::AppendFile(LogFile, line.data(), line.size()))
    throw std::ios_base::failure("Cannot write gvdebug.txt");
}

std::string HexAddress(uintptr_t address) {
  char digits[16];
  // The mask drops the upper half of a 64-bit address: 0x7F0012345678 gives "12345678".
  std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(address & 0xFFFFFFFFu));
  return digits;
}

// Not inlined, so the return address is the raising code's.
[[gnu::noinline]] RaisedError::RaisedError(const std::string& message)
    : std::runtime_error(message), raise_address_(reinterpret_cast<uintptr_t>(__builtin_return_address(0))) {}

void ReportFailure(const std::string& text) { ReportAndLog(text, nullptr); }

void LogEscapedException(const std::string& message, uintptr_t address) {
  const std::string address_line = HexAddress(address);
  ReportAndLog(message, &address_line);
}
