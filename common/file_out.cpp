#include "common/file_out.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

namespace common {
namespace {

// The signals whose default action ends a program, and that it may meet while it writes: each
// removes the new file first. SIGXFSZ is a file size limit reached.
constexpr int kSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGXFSZ};

// The new file while it is pending, for the handlers to remove; empty otherwise. Set before the
// file exists, and cleared once it has its name.
char pending[4096];
// What each signal did before, restored once no file is pending; a signal ignored stays so.
struct sigaction previous[std::size(kSignals)];
bool guarded[std::size(kSignals)];

extern "C" void removePending() {
  if (pending[0] != '\0') {
    unlink(pending);
  }
}

// Removes the new file, then lets the signal do what it did before.
extern "C" void onSignal(int sig) {
  removePending();
  for (std::size_t k = 0; k < std::size(kSignals); ++k) {
    if (kSignals[k] == sig) {
      sigaction(sig, &previous[k], nullptr);
    }
  }
  raise(sig);
}

// Points every signal that would end the program at onSignal, and exit() at removePending.
void guard() {
  static const bool atExit = std::atexit(removePending) == 0;
  static_cast<void>(atExit);
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (const int sig : kSignals) {
    sigaddset(&action.sa_mask, sig);
  }
  for (std::size_t k = 0; k < std::size(kSignals); ++k) {
    sigaction(kSignals[k], nullptr, &previous[k]);
    const bool ignored =
        (previous[k].sa_flags & SA_SIGINFO) == 0 && previous[k].sa_handler == SIG_IGN;
    guarded[k] = !ignored && sigaction(kSignals[k], &action, nullptr) == 0;
  }
}

void unguard() {
  for (std::size_t k = 0; k < std::size(kSignals); ++k) {
    if (guarded[k]) {
      sigaction(kSignals[k], &previous[k], nullptr);
      guarded[k] = false;
    }
  }
}

// The new file's name beside path: its folder, then .NAME.XXXXXXXX.partial, hidden and random.
std::string scratchBeside(const std::string& path) {
  static std::mt19937 draw{std::random_device{}()};
  const std::size_t slash = path.find_last_of('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(draw()));
  return path.substr(0, name) + "." + path.substr(name) + "." + hex + ".partial";
}

// Creates a new file beside path, as pending, with the mode any new file gets there; returns
// its descriptor and sets scratch to its name, or returns -1 with errno set.
int createBeside(const std::string& path, std::string& scratch) {
  for (int tries = 0; tries < 100; ++tries) {
    scratch = scratchBeside(path);
    if (scratch.size() >= sizeof pending) {
      errno = ENAMETOOLONG;
      return -1;
    }
    std::memcpy(pending, scratch.c_str(), scratch.size() + 1);
    const int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      return fd;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  // Another's file may have that name: it is not this one's to remove.
  const int error = errno;
  pending[0] = '\0';
  errno = error;
  return -1;
}

// Returns 0 once f's file is flushed (to the disk, with sync) and closed, else the error of what
// failed. A file system that keeps nothing to sync says EINVAL.
int finish(std::FILE* f, bool sync) {
  int error = 0;
  if (std::fflush(f) != 0 || std::ferror(f) != 0) {
    error = errno != 0 ? errno : EIO;
  } else if (sync && fsync(fileno(f)) != 0 && errno != EINVAL) {
    error = errno;
  }
  if (std::fclose(f) != 0 && error == 0) {
    error = errno;
  }
  return error;
}

[[noreturn]] void fail(const char* what, const std::string& path, int error) {
  throw FileError(std::string(what) + " " + path + ": " + std::strerror(error));
}

// Writes path where it is, as a device or a pipe is written.
void writeInPlace(const std::string& path, const std::function<void(std::FILE*)>& write) {
  std::FILE* const f = std::fopen(path.c_str(), "w");
  if (f == nullptr) {
    fail("cannot open", path, errno);
  }
  try {
    write(f);
  } catch (...) {
    std::fclose(f);
    throw;
  }
  if (const int error = finish(f, false); error != 0) {
    fail("write error on", path, error);
  }
}

}  // namespace

PendingFile::PendingFile(std::string path) : path_(std::move(path)) {
  // A second would take the first one's place in the handlers, and its handlers' place.
  if (pending[0] != '\0') {
    throw std::logic_error("a file is pending already: " + std::string(pending));
  }
  if (writtenInPlace(path_)) {
    throw FileError("cannot open " + path_ + ": not a regular file");
  }
  guard();
  const int fd = createBeside(path_, scratch_);
  if (fd >= 0) {
    stream_ = fdopen(fd, "w");
    if (stream_ == nullptr) {
      const int error = errno;
      close(fd);
      errno = error;
    }
  }
  if (stream_ == nullptr) {
    const int error = errno;
    if (fd < 0) {
      scratch_.clear();
    }
    abandon();
    fail("cannot open", path_, error);
  }
}

PendingFile::~PendingFile() { abandon(); }

void PendingFile::commit() {
  int error = finish(stream_, true);
  stream_ = nullptr;
  if (error == 0 && writtenInPlace(path_)) {
    error = EEXIST;
  } else if (error == 0 && std::rename(scratch_.c_str(), path_.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    abandon();
    fail("write error on", path_, error);
  }
  scratch_.clear();
  abandon();
}

void PendingFile::abandon() noexcept {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!scratch_.empty()) {
    unlink(scratch_.c_str());
    scratch_.clear();
  }
  pending[0] = '\0';
  unguard();
}

bool writtenInPlace(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

void writeWhole(const std::string& path, const std::function<void(std::FILE*)>& write) {
  if (writtenInPlace(path)) {
    writeInPlace(path, write);
    return;
  }
  PendingFile file(path);
  write(file.stream());
  file.commit();
}

}  // namespace common
