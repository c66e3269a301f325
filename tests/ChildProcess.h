// Starts a program of the build as a child process, with pipes on its standard input, output
// and error. The program runs through the launcher in ZK_TEST_LAUNCHER (blank-separated words,
// e.g. the cross build's emulator; empty or unset on the host).
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace zk::test {

// The launcher words from ZK_TEST_LAUNCHER.
std::vector<std::string> launcherWords();

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills and reaps the child if it is still running.
    ~ChildProcess();

    // Starts launcher words + program + args. False when the child could not be started.
    bool start(const std::string& program, const std::vector<std::string>& args = {});

    // Reads the child's output and error until done(output, error) holds, both reach end of
    // file, or timeoutMs passes. Returns whether done held.
    using Until = std::function<bool(const std::string& out, const std::string& err)>;
    bool readUntil(const Until& done, int timeoutMs);

    // True while the child has not exited (it is not reaped).
    bool running();
    // Closes the child's standard input.
    void closeInput();
    // Reads output and error to their end, then waits for the child; returns its wait status,
    // or -1 when it did not end within timeoutMs (it is then killed).
    int wait(int timeoutMs);

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string out_;
    std::string err_;
};

}  // namespace zk::test
