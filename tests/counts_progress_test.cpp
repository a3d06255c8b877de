// The counting program's word before a long run, as a user sees it: the one line of its
// estimate on standard error at once, then, when that is a terminal, the progress line drawn in
// place; nothing of either on standard output, and nothing but the estimate in a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

namespace {

// The counting program run with its standard output into a pipe and its standard error into a
// pipe or onto a pseudo-terminal that passes every byte as written.
class Launch {
 public:
  Launch(const std::vector<std::string>& args, bool terminal, const char* program = COUNTS_EXE) {
    int outPipe[2];
    int errPipe[2] = {-1, -1};
    if (pipe(outPipe) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    std::string slave;
    if (terminal) {
      errPipe[0] = posix_openpt(O_RDWR | O_NOCTTY);
      if (errPipe[0] < 0 || grantpt(errPipe[0]) != 0 || unlockpt(errPipe[0]) != 0) {
        ADD_FAILURE() << "pseudo-terminal: " << std::strerror(errno);
        return;
      }
      slave = ptsname(errPipe[0]);
    } else if (pipe(errPipe) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      int errFd = errPipe[1];
      if (terminal) {
        setsid();
        errFd = open(slave.c_str(), O_RDWR);
        termios mode;
        tcgetattr(errFd, &mode);
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        tcsetattr(errFd, TCSANOW, &mode);
      }
      dup2(outPipe[1], STDOUT_FILENO);
      dup2(errFd, STDERR_FILENO);
      close(outPipe[0]);
      close(errPipe[0]);
      std::vector<char*> argv{const_cast<char*>(program)};
      std::transform(args.begin(), args.end(), std::back_inserter(argv),
                     [](const std::string& arg) { return const_cast<char*>(arg.c_str()); });
      argv.push_back(nullptr);
      execv(program, argv.data());
      _exit(127);
    }
    close(outPipe[1]);
    if (!terminal) {
      close(errPipe[1]);
    }
    out_ = outPipe[0];
    err_ = errPipe[0];
  }
  ~Launch() {
    if (pid_ > 0 && status_ == kRunning) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }
  Launch(const Launch&) = delete;
  Launch& operator=(const Launch&) = delete;

  // Reads both outputs until standard error holds text, or both end; returns whether it came.
  // A minute without a byte is taken for a hang, not a slow run, and fails the test.
  bool readUntil(const std::string& text) {
    while (err_text_.find(text) == std::string::npos && (out_ >= 0 || err_ >= 0)) {
      pollfd fds[] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      const int ready = poll(fds, 2, 60'000);
      if (ready <= 0) {
        ADD_FAILURE() << "no output for a minute";
        return false;
      }
      readFrom(fds[0], out_, out_text_);
      readFrom(fds[1], err_, err_text_);
    }
    return err_text_.find(text) != std::string::npos;
  }

  // Reads both outputs to their end and waits for the exit; returns the exit status.
  int finish() {
    readUntil(std::string(1, '\0'));
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

  // Ends the run at once.
  void stop() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    status_ = 128 + SIGKILL;
  }

  const std::string& out() const { return out_text_; }
  const std::string& err() const { return err_text_; }

 private:
  // A pseudo-terminal whose other end is closed reads as an error, EIO, not as an end.
  static void readFrom(const pollfd& p, int& fd, std::string& text) {
    if (fd < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      return;
    }
    char chunk[4096];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got > 0) {
      text.append(chunk, static_cast<std::size_t>(got));
    } else {
      close(fd);
      fd = -1;
    }
  }

  static constexpr int kRunning = -1;
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int status_ = kRunning;
  std::string out_text_;
  std::string err_text_;
};

// cppcheck does not follow members read through GetParam().
struct Long {
  std::string name;
  // cppcheck-suppress unusedStructMember
  std::vector<std::string> args;
  // cppcheck-suppress unusedStructMember
  std::string line;  // the estimate's line, all of it
};

void PrintTo(const Long& c, std::ostream* os) { *os << c.name; }

// Runs of many minutes at the program's default size, ended as soon as their line is read.
// One value leaves the insertion sort nothing to shift.
const Long kLong[] = {
    {"OneValue",
     {"--values", "1"},
     "this run should take about 17 minutes (2.0e12 quicksort comparisons expected)"},
    {"Insertion",
     {"--insertion"},
     "this run should take about 11 minutes (1.0e12 insertion comparisons expected)"},
    {"InsertionOfTwoValues",
     {"--insertion", "--values", "2", "--json"},
     "this run should take about 14 minutes (5.0e11 insertion and 1.0e12 quicksort comparisons "
     "expected)"},
};

class LongRun : public ::testing::TestWithParam<Long> {};

TEST_P(LongRun, SaysHowLongBeforeItSorts) {
  for (const bool terminal : {false, true}) {
    Launch run(GetParam().args, terminal);
    ASSERT_TRUE(run.readUntil("\n")) << run.err();
    const std::string line = run.err().substr(0, run.err().find('\n') + 1);
    run.stop();
    EXPECT_EQ(line, "sortbench-counts: " + GetParam().line + "\n") << "terminal " << terminal;
    EXPECT_EQ(run.out(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(DefaultSize, LongRun, ::testing::ValuesIn(kLong),
                         [](const auto& info) { return info.param.name; });

TEST(ShortRun, SaysNothing) {
  for (const bool terminal : {false, true}) {
    Launch run({"--seed", "3", "--size", "10000"}, terminal);
    EXPECT_EQ(run.finish(), 0);
    EXPECT_EQ(run.err(), "") << "terminal " << terminal;
    EXPECT_EQ(run.out().rfind("seed 3, size 10,000, values 300\n", 0), 0u) << run.out();
  }
}

#ifdef COUNTS_E2E

#ifdef LAB_COUNTS_EXE
// A quadratic lab sort's run, of about a minute at 200,000 elements, says how long before it
// starts, from the sort's pilots, and shows its progress on a terminal as the library's sorts
// do: ended as soon as its line names the lab sort. The minutes are this machine's.
TEST(LongLabRun, SaysHowLongBeforeItSortsAndShowsItsProgress) {
  const std::regex announced(
      "sortbench-counts: this run should take about [0-9.]+ (s|minutes|hours) \\(1\\.0e10 "
      "exchange_sort comparisons expected\\)\n");
  for (const bool terminal : {false, true}) {
    Launch run({"--seed", "1", "--size", "200000", "--lab", "exchange_sort"}, terminal,
               LAB_COUNTS_EXE);
    ASSERT_TRUE(run.readUntil("\n")) << run.err();
    const std::string line = run.err().substr(0, run.err().find('\n') + 1);
    EXPECT_TRUE(std::regex_match(line, announced)) << line;
    if (terminal) {
      EXPECT_TRUE(run.readUntil("\rsortbench-counts: exchange_sort, 0 % done")) << run.err();
    }
    run.stop();
    EXPECT_EQ(run.out(), "");
  }
}
#endif

// Lines of text, each without its newline.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

// --progress asks for the display on a run of about a second: the same report on standard
// output as without it, and on standard error the estimate, then on a terminal the line drawn
// in place, each drawing after a carriage return, ended by one newline.
class Progress : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(Progress, DrawsOnATerminalAndLeavesTheReportAlone) {
  std::vector<std::string> args = {"--seed", "1", "--size", "60000"};
  args.insert(args.end(), GetParam().begin(), GetParam().end());
  Launch quiet(args, false);
  ASSERT_EQ(quiet.finish(), 0) << quiet.err();
  EXPECT_EQ(quiet.err(), "");

  args.emplace_back("--progress");
  Launch piped(args, false);
  ASSERT_EQ(piped.finish(), 0) << piped.err();
  EXPECT_EQ(piped.out(), quiet.out());
  ASSERT_EQ(lines(piped.err()).size(), 1u) << piped.err();
  EXPECT_EQ(piped.err().find('\r'), std::string::npos) << piped.err();
  const std::string estimate = piped.err();
  EXPECT_EQ(estimate.rfind("sortbench-counts: this run should take ", 0), 0u) << estimate;

  Launch shown(args, true);
  ASSERT_EQ(shown.finish(), 0) << shown.err();
  EXPECT_EQ(shown.out(), quiet.out());
  const std::string& err = shown.err();
  ASSERT_EQ(err.rfind(estimate, 0), 0u) << err;
  const std::string drawn = err.substr(estimate.size());
  EXPECT_EQ(lines(drawn).size(), 1u) << drawn;
  ASSERT_TRUE(drawn.ends_with("\n")) << drawn;
  std::vector<std::string> drawings;
  for (std::size_t at = 0; at != std::string::npos;) {
    ASSERT_EQ(drawn[at], '\r') << drawn;
    const std::size_t next = drawn.find('\r', at + 1);
    drawings.push_back(drawn.substr(at + 1, next == std::string::npos ? next : next - at - 1));
    at = next;
  }
  // A drawing for each sort as it begins, then the end.
  ASSERT_GE(drawings.size(), 3u) << drawn;
  EXPECT_EQ(drawings.back().rfind("sortbench-counts: done in ", 0), 0u) << drawings.back();
  for (std::size_t k = 0; k + 1 < drawings.size(); ++k) {
    const std::string& d = drawings[k];
    EXPECT_TRUE(d.starts_with("sortbench-counts: insertion, ") ||
                d.starts_with("sortbench-counts: quicksort, ") ||
                d.starts_with("sortbench-counts: merge, "))
        << d;
    EXPECT_NE(d.find(" % done"), std::string::npos) << d;
  }
  EXPECT_NE(drawn.find("\rsortbench-counts: merge, 0 % done"), std::string::npos) << drawn;
}

INSTANTIATE_TEST_SUITE_P(Runs, Progress,
                         ::testing::Values(std::vector<std::string>{"--values", "1"},
                                           std::vector<std::string>{"--values", "2147483648",
                                                                    "--insertion", "--json"}),
                         [](const auto& info) {
                           std::string name;
                           for (const std::string& a : info.param) {
                             std::copy_if(a.begin(), a.end(), std::back_inserter(name), [](char c) {
                               return std::isalnum(static_cast<unsigned char>(c));
                             });
                           }
                           return name;
                         });

#endif

}  // namespace
