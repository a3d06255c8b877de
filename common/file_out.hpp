// The files the programs write appear whole or not at all: each is written to a new file beside
// its path, which takes the path's place only once it is whole, so that a failure, an interrupt
// or a file size limit leaves whatever was at the path as it was.
#pragma once

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

namespace common {

// A file that could not be written; what() names it and the system's reason, on one line.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A new file beside a path, named .NAME.XXXXXXXX.partial, that takes the path's place at
// commit(). Until then the path is as it was: the new file is removed when this ends
// uncommitted, at exit(), and at a signal that ends the program (SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGPIPE, SIGXFSZ), which then ends it as it would have; only SIGKILL leaves it. It has
// the mode any new file gets there. One at a time in a program: a second throws std::logic_error.
class PendingFile {
 public:
  // Creates the new file beside path; throws FileError ("cannot open PATH: reason"), also when
  // path names something other than a regular file, which is never replaced.
  explicit PendingFile(std::string path);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // The new file's own path, for a writer that opens its file by name.
  const std::string& scratch() const { return scratch_; }
  // The new file, open for writing.
  std::FILE* stream() const { return stream_; }
  // Flushes the new file to the disk, closes it and gives it the path's name; throws FileError
  // ("write error on PATH: reason"), the new file removed, when any of that fails.
  void commit();

 private:
  // Closes and removes the new file, if it is still there.
  void abandon() noexcept;

  std::string path_;
  std::string scratch_;
  std::FILE* stream_ = nullptr;
};

// Whether path names something other than a regular file: a device, a pipe, a folder. Such a
// thing is written in place, never replaced: renamed over, a device would be gone for every
// program.
bool writtenInPlace(const std::string& path);

// Writes path through write(out) whole, or leaves it as it was and throws FileError. A path that
// names something other than a regular file (a device, a pipe) is written in place: there is no
// file to replace. An exception from write leaves path as it was too, and goes on.
void writeWhole(const std::string& path, const std::function<void(std::FILE*)>& write);

}  // namespace common
