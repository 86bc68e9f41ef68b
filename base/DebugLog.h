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

// A failure that ends the program. It is said on standard error as
// "Grassvane: " + text, so whoever started the game learns why it stopped,
// and written to the debug log. Never throws: a log that cannot be written
// is said on standard error too, so the caller can still finish its
// shutdown.
void ReportFailure(const std::string& text);
// ReportFailure for an exception that escaped: the log has two lines, its
// message and then its address.
void LogEscapedException(const std::string& message, uintptr_t address);
