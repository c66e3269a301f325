/*
 * Runs a helper program with its three standard streams on pipes and collects what it prints.
 * After start, readUntil moves whatever the child writes into two growing strings and tests the
 * caller's condition on them. wait uses the same loop to drain both pipes before it polls for the
 * exit status. pid_ is positive only while a child is still to be reaped, and the destructor
 * relies on that.
 */
#include "ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <sstream>

extern char** environ;

namespace zk::test {

namespace {

// Monotonic, so a change of the wall clock cannot stretch or cut short a deadline.
long long nowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Resetting to -1 makes a second close harmless and takes the descriptor out of readUntil's poll
// set.
void closeFd(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

}  // namespace

std::vector<std::string> launcherWords() {
    std::vector<std::string> words;
    const char* launcher = getenv("ZK_TEST_LAUNCHER");
    if (launcher == nullptr) return words;
    std::istringstream in(launcher);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    closeFd(&in_);
    closeFd(&outFd_);
    closeFd(&errFd_);
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> argvWords = launcherWords();
    argvWords.push_back(program);
    argvWords.insert(argvWords.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argvWords, which must not change until the spawn has returned.
    for (std::string& w : argvWords) argv.push_back(&w[0]);
    argv.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    // Close-on-exec leaves the child only the dup2 copies. If it inherited the write end of its
    // own input, closeInput could never give it end of file.
    if (pipe2(inPipe, O_CLOEXEC) != 0) return false;
    if (pipe2(outPipe, O_CLOEXEC) != 0) return false;
    if (pipe2(errPipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops the child's ends; holding outPipe[1] or errPipe[1] open would keep the
    // reads below from reaching end of file.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    in_ = inPipe[1];
    outFd_ = outPipe[0];
    errFd_ = errPipe[0];
    if (rc != 0) {
        pid_ = -1;
        return false;
    }
    // A child that is gone must not kill the test with SIGPIPE when its input is written.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

bool ChildProcess::readUntil(const Until& done, int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        // Tested before the deadline, so text collected earlier counts even with a timeout of 0,
        // and the last bytes before end of file are still judged.
        if (done(out_, err_)) return true;
        struct pollfd fds[2];
        nfds_t n = 0;
        if (outFd_ >= 0) fds[n++] = {outFd_, POLLIN, 0};
        if (errFd_ >= 0) fds[n++] = {errFd_, POLLIN, 0};
        const long long left = deadline - nowMs();
        if (n == 0 || left <= 0) return false;
        const int ready = poll(fds, n, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        for (nfds_t i = 0; i < n; ++i) {
            if (fds[i].revents == 0) continue;
            const bool isOut = fds[i].fd == outFd_;
            char buf[4096];
            const ssize_t got = read(fds[i].fd, buf, sizeof(buf));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                closeFd(isOut ? &outFd_ : &errFd_);
            } else {
                (isOut ? out_ : err_).append(buf, static_cast<size_t>(got));
            }
        }
    }
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    siginfo_t info = {};
    // WNOWAIT: look without reaping, so that wait() still gets the status.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
    }
    // With WNOHANG, si_pid stays 0 while the child has nothing to report.
    return info.si_pid == 0;
}

void ChildProcess::closeInput() {
    closeFd(&in_);
}

int ChildProcess::wait(int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    // The condition never holds, so this reads until both pipes end or time runs out; a child
    // blocked on a full pipe could not exit. One that reads its input to the end needs closeInput
    // first.
    readUntil([](const std::string&, const std::string&) { return false; }, timeoutMs);
    while (pid_ > 0) {
        int status = 0;
        const pid_t got = waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            // Once reaped, the pid may be reused, so the destructor must not signal it.
            pid_ = -1;
            return status;
        }
        if (got < 0 && errno != EINTR) break;
        if (nowMs() >= deadline) break;  // the destructor kills it
        const struct timespec pause = {0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);  // not usleep, which the emulated node records
    }
    return -1;
}

}  // namespace zk::test
