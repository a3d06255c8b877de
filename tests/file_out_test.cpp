// A file written whole or not at all: the new file's mode, and every way the writing can end
// before it is whole, each of which must leave the path as it was and nothing beside it. The ways
// that end the program run in a child process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/file_out.hpp"

namespace {

namespace fs = std::filesystem;

// A folder of its own, removed with what it holds.
class Folder {
 public:
  Folder() {
    std::string name = (fs::temp_directory_path() / "file-out-XXXXXX").string();
    path_ = mkdtemp(name.data()) != nullptr ? name : "";
  }
  ~Folder() { fs::remove_all(path_); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const fs::path& path() const { return path_; }
  // The names it holds, hidden ones too, in order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    const fs::directory_iterator entries(path_);
    std::transform(fs::begin(entries), fs::end(entries), std::back_inserter(out),
                   [](const fs::directory_entry& e) { return e.path().filename().string(); });
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path path_;
};

std::string contents(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeNew(std::FILE* out) { std::fputs("new page\n", out); }

TEST(WriteWhole, ReplacesTheFileWithOneOfANewFilesMode) {
  Folder folder;
  const fs::path page = folder.path() / "page.html";
  for (const mode_t mask : {022, 077}) {
    std::ofstream(page) << "old page\n";
    const mode_t old = umask(mask);
    common::writeWhole(page.string(), writeNew);
    umask(old);
    EXPECT_EQ(contents(page), "new page\n");
    EXPECT_EQ(fs::status(page).permissions(), static_cast<fs::perms>(0666 & ~mask));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"});
  }
}

// How a write ends before its file is whole, run in a child for those that end the program:
// the child exits with status 0 when the writing was refused as it should be.
struct Failure {
  std::string name;
  std::function<void(const std::string& path)> write;
  bool inChild;
  int signal;  // that ends the child, or 0 for a normal exit
};

void PrintTo(const Failure& c, std::ostream* os) { *os << c.name; }

// Writes more than 4 kB to path under a file size limit of 4 kB, its signal ignored.
void pastTheSizeLimit(const std::string& path) {
  const rlimit limit{4096, 4096};
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, SIG_IGN);
  try {
    common::writeWhole(path, [](std::FILE* out) {
      for (int k = 0; k < 1000; ++k) {
        std::fputs("0123456789\n", out);
      }
    });
  } catch (const common::FileError& e) {
    _exit(std::string(e.what()) == "write error on " + path + ": File too large" ? 0 : 3);
  }
  _exit(4);
}

// Begins the new file, then meets a signal that ends the program, or the limit's own.
void endedBy(int sig, const std::string& path) {
  common::PendingFile pending(path);
  writeNew(pending.stream());
  std::fflush(pending.stream());
  if (sig == SIGXFSZ) {
    const rlimit limit{4, 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::fputs("more than the limit", pending.stream());
    std::fflush(pending.stream());
  }
  raise(sig);
  // Reached only if the signal did not end the program.
  // cppcheck-suppress unreachableCode
  _exit(5);
}

const Failure kFailures[] = {
    {"TheWriterThrows",
     [](const std::string& path) {
       EXPECT_THROW(common::writeWhole(path,
                                       [](std::FILE* out) {
                                         writeNew(out);
                                         throw std::runtime_error("out of memory");
                                       }),
                    std::runtime_error);
     },
     false, 0},
    {"NeverCommitted",
     [](const std::string& path) {
       common::PendingFile file(path);
       writeNew(file.stream());
     },
     false, 0},
    {"PastAFileSizeLimit", pastTheSizeLimit, true, 0},
    {"ExitBeforeTheCommit",
     [](const std::string& path) {
       common::PendingFile file(path);
       writeNew(file.stream());
       std::exit(0);
     },
     true, 0},
    {"Sigterm", [](const std::string& path) { endedBy(SIGTERM, path); }, true, SIGTERM},
    {"Sigint", [](const std::string& path) { endedBy(SIGINT, path); }, true, SIGINT},
    {"SigxfszLeftToEndIt", [](const std::string& path) { endedBy(SIGXFSZ, path); }, true, SIGXFSZ},
};

class Failures : public ::testing::TestWithParam<Failure> {};

TEST_P(Failures, LeaveWhatWasThereAndNothingBesideIt) {
  const Failure& c = GetParam();
  for (const std::optional<std::string>& before :
       {std::optional<std::string>("old page\n"), std::optional<std::string>()}) {
    Folder folder;
    const fs::path page = folder.path() / "page.html";
    if (before) {
      std::ofstream(page) << *before;
    }
    if (!c.inChild) {
      c.write(page.string());
    } else {
      const pid_t pid = fork();
      if (pid == 0) {
        signal(SIGXFSZ, SIG_DFL);
        c.write(page.string());
        _exit(6);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      if (c.signal != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
      } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
      }
    }
    if (before) {
      EXPECT_EQ(contents(page), *before);
      EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"});
    } else {
      EXPECT_EQ(folder.names(), std::vector<std::string>{});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, Failures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return info.param.name; });

// A program started under nohup, or in the background by a script, has SIGHUP or SIGINT
// ignored: the signal must not end it, nor take the file it is writing away.
TEST(PendingFile, ASignalIgnoredStaysIgnoredAndTheFileIsWritten) {
  for (const int sig : {SIGHUP, SIGINT}) {
    Folder folder;
    const fs::path page = folder.path() / "page.html";
    const pid_t pid = fork();
    if (pid == 0) {
      signal(sig, SIG_IGN);
      try {
        common::PendingFile written(page.string());
        std::fputs("new ", written.stream());
        raise(sig);
        // Reached, the signal ignored.
        // cppcheck-suppress unreachableCode
        std::fputs("page\n", written.stream());
        written.commit();
      } catch (const common::FileError&) {
        _exit(3);
      }
      struct sigaction after {};
      sigaction(sig, nullptr, &after);
      _exit(after.sa_handler == SIG_IGN ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << strsignal(sig) << ": " << status;
    EXPECT_EQ(contents(page), "new page\n") << strsignal(sig);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"}) << strsignal(sig);
  }
}

// The new file's name is the path's and 18 more characters; the name the handlers keep holds 4,095
// and its end. One longer is refused before it is kept, whole, and the file is named.
TEST(PendingFile, ANamePastWhatTheHandlersKeepIsRefused) {
  struct Case {
    std::size_t length;
    const char* reason;
  };
  for (const Case c : {Case{4077, "No such file or directory"}, Case{4078, "File name too long"},
                       Case{4079, "File name too long"}}) {
    Folder folder;
    std::string path = folder.path().string();
    // Folders that are not there, none over the 255 characters a name may have.
    while (path.size() < c.length) {
      const std::size_t left = c.length - path.size() - 1;
      path += "/" + std::string(left > 200 ? std::min<std::size_t>(200, left - 2) : left, 'a');
    }
    ASSERT_EQ(path.size(), c.length);
    try {
      const common::PendingFile refused(path);
      ADD_FAILURE() << c.length << ": no error";
    } catch (const common::FileError& e) {
      EXPECT_EQ(std::string(e.what()), "cannot open " + path + ": " + c.reason) << c.length;
    }
    // Nothing is left pending: the next file is written.
    common::writeWhole((folder.path() / "page.html").string(), writeNew);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"}) << c.length;
  }
}

TEST(WriteWhole, ANewFileThatCannotBeMadeIsNamed) {
  Folder folder;
  const std::string path = (folder.path() / "absent" / "page.html").string();
  try {
    common::writeWhole(path, writeNew);
    ADD_FAILURE() << "no error";
  } catch (const common::FileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot open " + path + ": No such file or directory");
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

// Through links of the test's own: a device that a fault replaced would be gone for every
// program, a link is the test's alone.
TEST(WriteWhole, ADeviceIsWrittenInPlaceAndNeverReplaced) {
  Folder folder;
  const fs::path full = folder.path() / "full";
  const fs::path null = folder.path() / "null";
  fs::create_symlink("/dev/full", full);
  fs::create_symlink("/dev/null", null);
  try {
    common::writeWhole(full.string(), writeNew);
    ADD_FAILURE() << "no error";
  } catch (const common::FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "write error on " + full.string() + ": No space left on device");
  }
  common::writeWhole(null.string(), writeNew);
  EXPECT_THROW(common::PendingFile{null.string()}, common::FileError);
  EXPECT_TRUE(fs::is_symlink(full));
  EXPECT_TRUE(fs::is_symlink(null));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"full", "null"}));
}

}  // namespace
