// The built program run end to end, as a user or a timing script would run it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

namespace {

const std::string kLabels = "Tri Insertion: \nTri Rapide: \nTri Fusion: \n";

struct Limits {
  rlim_t stack = RLIM_INFINITY;
  rlim_t addressSpace = RLIM_INFINITY;
};

// A running sortbench whose standard error, and standard output unless it goes to a file, come
// back through pipes.
class Child {
 public:
  explicit Child(Limits limits = {}, const char* stdoutFile = nullptr) {
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      const int target = stdoutFile ? open(stdoutFile, O_WRONLY) : outPipe[1];
      dup2(target, STDOUT_FILENO);
      dup2(errPipe[1], STDERR_FILENO);
      const rlimit stack{limits.stack, limits.stack};
      const rlimit as{limits.addressSpace, limits.addressSpace};
      setrlimit(RLIMIT_STACK, &stack);
      setrlimit(RLIMIT_AS, &as);
      execl(SORTBENCH_EXE, SORTBENCH_EXE, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
  }
  ~Child() {
    if (pid_ > 0 && status_ == kRunning) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Reads standard output until it holds `text` or ends; returns all read so far.
  const std::string& readUntil(const std::string& text) {
    char chunk[4096];
    while (out_text_.find(text) == std::string::npos) {
      const ssize_t got = read(out_, chunk, sizeof chunk);
      if (got <= 0) {
        break;
      }
      out_text_.append(chunk, static_cast<std::size_t>(got));
    }
    return out_text_;
  }

  // Waits for the exit; returns the exit status, or 128 + the signal that ended it.
  int finish() {
    readUntil(std::string(1, '\0'));
    char chunk[4096];
    for (ssize_t got; (got = read(err_, chunk, sizeof chunk)) > 0;) {
      err_text_.append(chunk, static_cast<std::size_t>(got));
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

  const std::string& out() const { return out_text_; }
  const std::string& err() const { return err_text_; }

 private:
  static constexpr int kRunning = -1;
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int status_ = kRunning;
  std::string out_text_;
  std::string err_text_;
};

// With the labels left in the pipe's buffer, all three would arrive together at exit; flushed,
// the merge-sort label comes only after the seconds of the quicksort phase.
TEST(Program, EachLabelArrivesWhenItsPhaseBegins) {
  Child run;
  const std::string early = run.readUntil("Tri Rapide: \n");
  EXPECT_EQ(early, "Tri Insertion: \nTri Rapide: \n");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.out(), kLabels);
  EXPECT_EQ(run.err(), "");
}

TEST(Program, CompletesOnA256KiBStack) {
  Child run(Limits{.stack = rlim_t{256} * 1024});
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.out(), kLabels);
}

TEST(Program, ReportsAFailedWrite) {
  Child run({}, "/dev/full");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.err(), std::string("sortbench: write error: ") + std::strerror(ENOSPC) + "\n");
}

// cppcheck does not follow members read through GetParam().
struct MemoryCase {
  std::string name;
  rlim_t addressSpace;
  // cppcheck-suppress unusedStructMember
  std::string labels;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

// The program and its libraries take about 5 MiB of address space. 12 MiB leaves no room for a
// 16 MB phase array; 30 MiB holds one array and every merge but the last, whose two 8 MB
// buffers do not both fit.
const MemoryCase kMemoryCases[] = {
    {"PhaseArray", rlim_t{12} << 20, "Tri Insertion: \n"},
    {"MergeBuffer", rlim_t{30} << 20, kLabels},
};

class ProgramMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(ProgramMemory, ReportsExhaustionAndFails) {
  Child run(Limits{.addressSpace = GetParam().addressSpace});
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.out(), GetParam().labels);
  EXPECT_EQ(run.err(), "sortbench: memory exhausted\n");
}

INSTANTIATE_TEST_SUITE_P(Limits, ProgramMemory, ::testing::ValuesIn(kMemoryCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
