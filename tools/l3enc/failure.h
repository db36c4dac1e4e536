// What every part of l3enc throws when the encoding cannot go on: one line
// for standard error that names the file and the reason. main prints it;
// the destructors on the way out close the handles and remove the part file.
#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>

namespace tonvik::l3enc {

class Failure : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Thrown from the encoding loop when SIGTERM, SIGINT or SIGHUP came in.
class Stopped : public std::runtime_error {
public:
  explicit Stopped(int signal) : std::runtime_error("stopped"), signal_(signal) {}
  int signal() const { return signal_; }

private:
  int signal_;
};

// A file name as it may appear in the one-line report: control characters
// (a newline above all) would split the line that the front end reads.
std::string printable(const std::string& name);

// What a file of this type is, for a refusal: "a named pipe", "a device",
// and so on.
std::string kindOfFile(mode_t mode);

// "NAME: what: strerror(errnum)"
std::string systemError(const std::string& name, const std::string& what, int errnum);

}  // namespace tonvik::l3enc
