/*
 * Copyright (C) 2026 The Zelka consumer IR HAL authors
 *
 * Licensed under the Apache License, Version 2.0 (the "License");
 * you may not use this file except in compliance with the License.
 * You may obtain a copy of the License at
 *
 *      http://www.apache.org/licenses/LICENSE-2.0
 *
 * Unless required by applicable law or agreed to in writing, software
 * distributed under the License is distributed on an "AS IS" BASIS,
 * WITHOUT WARRANTIES OR CONDITIONS OF ANY KIND, either express or implied.
 * See the License for the specific language governing permissions and
 * limitations under the License.
 */

#include "ChildProcess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

extern char** environ;

namespace zk::test {

namespace {

long long nowMs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void closeFd(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

std::string readAll(int fd) {
    std::string data;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    return data;
}

}  // namespace

ChildRun runInChild(const std::function<bool()>& body) {
    ChildRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        close(fds[0]);
        node::EmulatedNode& node = node::EmulatedNode::get();
        node.clearEvents();
        node.setTraceFd(fds[1]);
        const bool ok = body();
        fflush(nullptr);
        exit(ok ? 0 : 1);  // normal exit: static destructors run and are traced
    }
    close(fds[1]);
    const std::string trace = readAll(fds[0]);
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.termSignal = WTERMSIG(status);
    if (!node::parseEvents(trace, &run.events)) run.exitCode = -2;
    return run;
}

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

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                         Launch launch, const std::string& workDir) {
    std::vector<std::string> argvWords;
    if (launch == Launch::ThroughLauncher) argvWords = launcherWords();
    argvWords.push_back(program);
    argvWords.insert(argvWords.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : argvWords) argv.push_back(&w[0]);
    argv.push_back(nullptr);

    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe2(inPipe, O_CLOEXEC) != 0) return false;
    if (pipe2(outPipe, O_CLOEXEC) != 0) return false;
    if (pipe2(errPipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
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

bool ChildProcess::pump(long long deadlineMs, const std::string* input, size_t* written) {
    struct pollfd fds[3];
    nfds_t n = 0;
    if (outFd_ >= 0) fds[n++] = {outFd_, POLLIN, 0};
    if (errFd_ >= 0) fds[n++] = {errFd_, POLLIN, 0};
    if (input != nullptr && in_ >= 0) fds[n++] = {in_, POLLOUT, 0};
    const long long left = deadlineMs - nowMs();
    if (n == 0 || left <= 0) return false;
    const int ready = poll(fds, n, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    for (nfds_t i = 0; i < n; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == in_) {
            const ssize_t got = write(in_, input->data() + *written, input->size() - *written);
            if (got > 0) *written += static_cast<size_t>(got);
            if ((got < 0 && errno != EINTR && errno != EAGAIN) || *written == input->size()) {
                closeFd(&in_);
            }
            continue;
        }
        const bool isOut = fds[i].fd == outFd_;
        char buf[65536];
        const ssize_t got = read(fds[i].fd, buf, sizeof(buf));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            closeFd(isOut ? &outFd_ : &errFd_);
        } else {
            (isOut ? out_ : err_).append(buf, static_cast<size_t>(got));
        }
    }
    return true;
}

bool ChildProcess::readUntil(const Until& done, int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        if (done(out_, err_)) return true;
        if (!pump(deadline, nullptr, nullptr)) return false;
    }
}

bool ChildProcess::feedInput(const std::string& input, int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    size_t written = 0;
    // Never block in write while the child waits for its output to be read.
    if (in_ >= 0) fcntl(in_, F_SETFL, fcntl(in_, F_GETFL) | O_NONBLOCK);
    while (in_ >= 0 && written < input.size()) {
        if (!pump(deadline, &input, &written)) return false;
    }
    closeInput();
    return true;
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    siginfo_t info = {};
    // WNOWAIT: look without reaping, so that wait() still gets the status.
    if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
    }
    return info.si_pid == 0;
}

void ChildProcess::closeInput() {
    closeFd(&in_);
}

int ChildProcess::wait(int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    readUntil([](const std::string&, const std::string&) { return false; }, timeoutMs);
    while (pid_ > 0) {
        int status = 0;
        const pid_t got = waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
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

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& input, Launch launch, int timeoutMs) {
    ProgramRun run;
    ChildProcess child;
    if (!child.start(program, args, launch)) {
        run.exitCode = 127;
        return run;
    }
    const long long deadline = nowMs() + timeoutMs;
    if (!child.feedInput(input, timeoutMs)) run.timedOut = true;
    const int status = child.wait(static_cast<int>(std::max(0LL, deadline - nowMs())));
    run.out = child.out();
    run.err = child.err();
    if (status == -1) {
        run.timedOut = true;  // the child's destructor kills it
        return run;
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.termSignal = WTERMSIG(status);
    return run;
}

}  // namespace zk::test
