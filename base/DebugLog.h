// The debug log "gvdebug.txt": time-stamped lines about failures, appended
// one line per open-write-close so each line survives whatever follows.
#pragma once
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>

// Appends "[dd/mm/yy hh:mm:ss]  " + text + CR LF. Throws
// std::ios_base::failure when the file cannot be created or written.
void DebugLog(const std::string& text);

// The stamp that starts each line, for the given local time.
std::string LogStamp(const std::tm& local);

// Eight upper-case hexadecimal digits (the low 32 bits of the address).
std::string HexAddress(uintptr_t address);

// An error that remembers where it was raised, for the log's address line.
// Exceptions of other types are logged with address 0.
class RaisedError : public std::runtime_error {
 public:
  explicit RaisedError(const std::string& message);
  uintptr_t RaiseAddress() const { return raise_address_; }

 private:
  uintptr_t raise_address_;
};

// Writes the two lines for an exception that escaped: its message, then its
// address. Never throws: a log that cannot be written is reported on
// standard error instead, so the caller can still finish its shutdown.
void LogEscapedException(const std::string& message, uintptr_t address);
