// A program of the build run as a child process, as a user or a timing script would run it:
// its standard error, and its standard output unless that goes to a file, come back through
// pipes.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

// Resource limits for the child.
struct Limits {
  rlim_t stack = RLIM_INFINITY;
  rlim_t addressSpace = RLIM_INFINITY;
};

class Child {
 public:
  // Starts program with args, under limits, its standard output into stdoutFile when given.
  explicit Child(const char* program, const std::vector<std::string>& args = {}, Limits limits = {},
                 const char* stdoutFile = nullptr) {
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
      close(outPipe[0]);
      close(errPipe[0]);
      const rlimit stack{limits.stack, limits.stack};
      const rlimit as{limits.addressSpace, limits.addressSpace};
      setrlimit(RLIMIT_STACK, &stack);
      setrlimit(RLIMIT_AS, &as);
      // A sanitized build must report a refused allocation as the program does, not abort.
      setenv("ASAN_OPTIONS", "allocator_may_return_null=1", 1);
      std::vector<char*> argv{const_cast<char*>(program)};
      std::transform(args.begin(), args.end(), std::back_inserter(argv),
                     [](const std::string& arg) { return const_cast<char*>(arg.c_str()); });
      argv.push_back(nullptr);
      execv(program, argv.data());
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

  // Waits for the exit; returns the exit status, or 128 + the signal that ended it. The
  // programs write little, so reading one pipe to its end before the other cannot block.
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
