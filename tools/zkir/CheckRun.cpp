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

#include "CheckRun.h"

#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

#include "EmulatedNode.h"

namespace zk::zkir {

// ---- One signal --------------------------------------------------------------------------------

SignalChecker::SignalChecker(const CheckRequest& request) : given_(request.options) {
    // The bytes are read back whole; the node's digest of them would go unread.
    zk::node::EmulatedNode::get().setWriteDigests(false);
}

SendOptions SignalChecker::optionsFor(const ReaderRow& row, const Signal& signal,
                                      SignalResult* r) const {
    SendOptions o;
    if (given_.hasCarrier) {
        if (row.carrier == CarrierRule::Refused) {
            r->carrierIgnored = true;
        } else {
            o.hasCarrier = true;
            o.carrierHz = given_.carrierHz;
        }
    } else if (!signal.code && !signal.carrierHz) {
        // Raw text with no carrier: most remotes use this one.
        o.hasCarrier = true;
        o.carrierHz = kDefaultCarrierHz;
        r->defaultCarrier = true;
    }
    if (given_.hasRepeat) {
        // Durations with no repeat part are sent once, as send sends them.
        if (row.takesRepeat && (signal.code || signal.repeat || signal.press)) {
            o.hasRepeat = true;
            o.repeats = given_.repeats;
            o.repeatText = given_.repeatText;
        } else {
            r->repeatIgnored = true;
        }
    }
    return o;
}

SignalResult SignalChecker::check(const CheckedFile& file, const ReadResult& read, size_t index) {
    const Signal& signal = read.signals[index];
    SignalResult r;
    r.file = file.index;
    r.position = signal.position;
    r.line = signal.line;
    r.name = signal.name;
    r.group = signal.group;
    const SendOptions o = optionsFor(*file.row, signal, &r);
    SendRequest req;
    std::string error;
    SignalRun run;
    if (!requestFor(*file.row, signal, file.path, o, &req, &error)) {
        run.unreadable = error;
        judge(run, &r);
        return r;
    }
    run.request = &req;
    if (signal.declared) {
        run.declared = signal.declared->code;
        run.declaredFields = signal.declared->fields;
    } else if (signal.code) {
        run.declared = signal.code;
    }
    // The durations zkir sends, read as a receiver would read them: the HAL's baseline.
    const Reading before = readDurations(sentDurations(req.pattern), run.declared, req.toggle);
    run.before = &before;
    run.tooLong = renderLimitError(req.totalUs);
    Transmission t;
    RenderReport report;
    ReceiverView receiver;
    std::vector<uint8_t> received;
    if (run.tooLong.empty()) {
        t.carrierHz = req.carrierHz;
        t.pattern = req.pattern;
        std::string noBytes;  // judged from t: no render
        transmitter_.send(&t, std::nullopt, 0, &received, &report, &receiver, &noBytes);
        run.transmission = &t;
    }
    judge(run, &r);
    return r;
}

// ---- Files -------------------------------------------------------------------------------------

PathWalk::PathWalk(std::vector<std::string> paths) : paths_(std::move(paths)) {}

namespace {

std::string joinPath(const std::string& dir, const std::string& name) {
    return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

bool listDirectory(const std::string& path, std::vector<std::string>* names, std::string* error) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        *error = "cannot read directory '" + path + "': " + strerror(errno);
        return false;
    }
    names->clear();
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names->push_back(name);
    }
    closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

}  // namespace

bool PathWalk::next(std::string* path, FileKind* kind, std::string* error) {
    for (;;) {
        std::string p;
        bool given = false;
        if (!stack_.empty()) {
            Directory& d = stack_.back();
            if (d.next == d.names.size()) {
                stack_.pop_back();
                continue;
            }
            p = joinPath(d.path, d.names[d.next++]);
        } else if (nextPath_ < paths_.size()) {
            p = paths_[nextPath_++];
            given = true;
        } else {
            return false;
        }
        struct stat st;
        // A path given is followed; what a directory holds is not.
        if ((given ? stat(p.c_str(), &st) : lstat(p.c_str(), &st)) != 0) {
            *path = p;
            *kind = FileKind::Unreadable;
            *error = "cannot read '" + p + "': " + strerror(errno);
            return true;
        }
        *path = p;
        if (S_ISDIR(st.st_mode)) {
            Directory d;
            d.path = p;
            if (!listDirectory(p, &d.names, error)) {
                *kind = FileKind::Unreadable;
                return true;
            }
            stack_.push_back(std::move(d));
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            *kind = FileKind::NotFollowed;
        } else if (!given && !S_ISREG(st.st_mode)) {
            *kind = FileKind::NotRegular;
        } else {
            *kind = FileKind::Signals;
        }
        return true;
    }
}

void readCheckedFile(const std::string& path, const ReaderRow* format, CheckedFile* file,
                     ReadResult* read) {
    file->path = path;
    file->row = nullptr;
    file->warnings.clear();
    *read = ReadResult();
    std::string text;
    if (!readInput(path, &text, &file->error)) {
        file->kind = FileKind::Unreadable;
        file->signals = 1;
        return;
    }
    file->row = format != nullptr ? format : recognizeFormat(text);
    if (file->row == nullptr) {
        file->kind = FileKind::Unrecognised;
        file->signals = 0;
        return;
    }
    ReaderInput in;
    in.text = text;
    in.name = path;
    in.fromFile = file->row->operand != Operand::Argument;
    InputError err;
    if (!file->row->read(in, read, &err)) {
        *read = ReadResult();
        file->kind = FileKind::Unreadable;
        file->error = err.message();
        file->signals = 1;
        return;
    }
    file->kind = FileKind::Signals;
    file->signals = read->signals.size();
    // A signal that cannot be sent gets its verdict; the file's warnings need not repeat it.
    for (std::string& w : read->warnings) {
        const bool refusal = std::any_of(read->signals.begin(), read->signals.end(),
                                         [&w](const Signal& s) { return s.refusal == w; });
        if (!refusal) file->warnings.push_back(std::move(w));
    }
}

namespace {

// The entry of a file that could not be read, or whose reader refused it whole.
SignalResult wholeFileUnreadable(const CheckedFile& file) {
    SignalResult r;
    r.file = file.index;
    r.verdict = Verdict::Unreadable;
    r.detail = file.error;
    return r;
}

// ---- Jobs: a few signals of one file -----------------------------------------------------------

struct Job {
    uint64_t file = 0;     // CheckedFile::index
    uint64_t row = 0;      // its format: the place in readers()
    uint64_t signals = 0;  // how many the file held when it was read first
    uint64_t first = 0;
    uint64_t count = 0;
    std::string path;
};

size_t rowIndex(const ReaderRow* row) {
    const std::vector<const ReaderRow*>& rows = readers();
    return static_cast<size_t>(std::find(rows.begin(), rows.end(), row) - rows.begin());
}

// Runs jobs, reading each file once for the jobs of it that follow one another.
class JobRunner {
  public:
    explicit JobRunner(const CheckRequest& request) : request_(request), checker_(request) {}

    void run(const Job& job, const std::function<void(SignalResult&&)>& out) {
        if (job.path != path_ || job.file != file_.index) {
            readCheckedFile(job.path, request_.format, &file_, &read_);
            file_.index = static_cast<size_t>(job.file);
            path_ = job.path;
        }
        const bool same = file_.kind == FileKind::Signals && rowIndex(file_.row) == job.row &&
                          file_.signals == job.signals;
        for (uint64_t i = job.first; i < job.first + job.count; ++i) {
            if (same) {
                out(checker_.check(file_, read_, static_cast<size_t>(i)));
                continue;
            }
            SignalResult r;
            r.file = static_cast<size_t>(job.file);
            r.position = static_cast<size_t>(i) + 1;
            r.verdict = Verdict::Unreadable;
            r.detail = "'" + job.path + "' changed while it was checked";
            out(std::move(r));
        }
    }

  private:
    const CheckRequest& request_;
    SignalChecker checker_;
    std::string path_;
    CheckedFile file_;
    ReadResult read_;
};

// ---- Pipes between the parent and its workers --------------------------------------------------

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A frame: its length, then its bytes.
bool writeFrame(int fd, const std::string& bytes) {
    const uint64_t size = bytes.size();
    std::string frame(reinterpret_cast<const char*>(&size), sizeof size);
    frame += bytes;
    return writeAll(fd, frame.data(), frame.size());
}

bool sendJob(int fd, const Job& job) {
    std::string bytes;
    for (uint64_t v : {job.file, job.row, job.signals, job.first, job.count}) {
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return writeFrame(fd, bytes + job.path);
}

bool receiveJob(int fd, Job* job) {
    uint64_t size = 0;
    if (!readAll(fd, reinterpret_cast<char*>(&size), sizeof size) || size < 5 * sizeof size ||
        size > (uint64_t{1} << 20)) {
        return false;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!readAll(fd, &bytes[0], bytes.size())) return false;
    uint64_t* fields[] = {&job->file, &job->row, &job->signals, &job->first, &job->count};
    for (size_t i = 0; i < 5; ++i) memcpy(fields[i], bytes.data() + i * 8, 8);
    job->path = bytes.substr(5 * 8);
    return true;
}

[[noreturn]] void workerMain(const CheckRequest& request, int jobs, int results) {
    JobRunner runner(request);
    bool ok = true;
    for (Job job; ok && receiveJob(jobs, &job);) {
        runner.run(job, [&](SignalResult&& r) { ok = ok && writeFrame(results, encodeResult(r)); });
    }
    _exit(ok ? 0 : 1);
}

struct Worker {
    pid_t pid = -1;
    int jobs = -1;     // the parent writes jobs here
    int results = -1;  // and reads results here
    std::string buffer;
    std::deque<struct Item*> queue;  // its jobs, in the order sent
};

// ---- The parent --------------------------------------------------------------------------------

// What is printed next: a file's own lines, or the results of one job of it.
struct Item {
    std::shared_ptr<CheckedFile> file;
    bool header = false;
    size_t expected = 0;
    std::vector<SignalResult> results;
    bool done() const { return header || results.size() == expected; }
};

// The files under the paths, read one at a time, cut into jobs.
class Producer {
  public:
    Producer(const CheckRequest& request, size_t jobSize)
        : request_(request), walk_(request.paths), jobSize_(jobSize) {}

    // The next job, with the items before it (the file's own lines, whole-file entries) pushed
    // onto items; false when every file has been cut.
    bool next(Job* job, std::deque<Item>* items) {
        while (current_ == nullptr || nextSignal_ == current_->signals) {
            current_ = nullptr;
            if (!take(items)) return false;
        }
        job->file = current_->index;
        job->row = rowIndex(current_->row);
        job->signals = current_->signals;
        job->first = nextSignal_;
        job->count = std::min(jobSize_, current_->signals - nextSignal_);
        job->path = current_->path;
        nextSignal_ += static_cast<size_t>(job->count);
        Item item;
        item.file = current_;
        item.expected = static_cast<size_t>(job->count);
        items->push_back(std::move(item));
        return true;
    }

    // Reads one more file ahead of the jobs, for the progress line's total; false when there
    // is none.
    bool readAhead() {
        std::shared_ptr<CheckedFile> file = read();
        if (file == nullptr) return false;
        ahead_.push_back(std::move(file));
        return true;
    }
    bool walked() const { return walked_; }
    size_t signalsFound() const { return found_; }

  private:
    std::shared_ptr<CheckedFile> read() {
        if (walked_) return nullptr;
        std::string path;
        FileKind kind = FileKind::Signals;
        std::string error;
        if (!walk_.next(&path, &kind, &error)) {
            walked_ = true;
            return nullptr;
        }
        auto file = std::make_shared<CheckedFile>();
        if (kind == FileKind::Signals) {
            ReadResult unused;
            readCheckedFile(path, request_.format, file.get(), &unused);
        } else {
            file->path = path;
            file->kind = kind;
            file->error = error;
            file->signals = kind == FileKind::Unreadable ? 1 : 0;
        }
        file->index = files_++;
        found_ += file->signals;
        return file;
    }

    // The next file: its own lines onto items; the file to cut into jobs, if it holds signals.
    bool take(std::deque<Item>* items) {
        std::shared_ptr<CheckedFile> file;
        if (!ahead_.empty()) {
            file = std::move(ahead_.front());
            ahead_.pop_front();
        } else {
            file = read();
        }
        if (file == nullptr) return false;
        Item header;
        header.file = file;
        header.header = true;
        items->push_back(std::move(header));
        if (file->kind == FileKind::Unreadable) {
            Item entry;
            entry.file = file;
            entry.expected = 1;
            entry.results.push_back(wholeFileUnreadable(*file));
            items->push_back(std::move(entry));
        } else if (file->kind == FileKind::Signals) {
            current_ = file;
            nextSignal_ = 0;
        }
        return true;
    }

    const CheckRequest& request_;
    PathWalk walk_;
    size_t jobSize_;
    bool walked_ = false;
    size_t files_ = 0;
    size_t found_ = 0;
    std::deque<std::shared_ptr<CheckedFile>> ahead_;
    std::shared_ptr<CheckedFile> current_;
    size_t nextSignal_ = 0;
};

// "12,345"
std::string grouped(size_t n) {
    std::string digits = std::to_string(n);
    for (size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
    return digits;
}

// The progress line on a terminal: signals done of those found so far, the rate, the time left.
class Progress {
  public:
    explicit Progress(bool on) : on_(on), start_(Clock::now()) {}
    bool on() const { return on_; }

    void show(size_t done, size_t found, bool walked, bool force = false) {
        if (!on_) return;
        const Clock::time_point now = Clock::now();
        if (!force && shown_ && now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? done / seconds : 0;
        std::string text = "zkir check: " + grouped(done) + " of " + grouped(found) +
                           (walked ? "" : "+") + " signals";
        if (rate > 0) {
            text += ", " + grouped(static_cast<size_t>(rate)) + " a second";
            if (walked && found > done) {
                const long left = static_cast<long>((found - done) / rate + 0.5);
                text += format(", %ld:%02ld left", left / 60, left % 60);
            }
        }
        fprintf(stderr, "\r\033[K%s", text.c_str());
        fflush(stderr);
        shown_ = true;
    }
    void clear() {
        if (!on_ || !shown_) return;
        fputs("\r\033[K", stderr);
        fflush(stderr);
        shown_ = false;
    }

  private:
    using Clock = std::chrono::steady_clock;
    bool on_;
    Clock::time_point start_;
    Clock::time_point last_;
    bool shown_ = false;
};

class Check {
  public:
    explicit Check(const CheckRequest& request, unsigned jobs)
        : request_(request),
          jobs_(jobs),
          producer_(request, kJobSize),
          summary_(settingsOf(request, jobs)),
          progress_(isatty(STDERR_FILENO) == 1 && !request.json),
          clearBeforeOutput_(isatty(STDOUT_FILENO) == 1) {}

    int run() {
        if (jobs_ > 1 && !startWorkers()) return kExitRefused;
        if (jobs_ == 1) local_ = std::make_unique<JobRunner>(request_);
        const size_t window = 4 * static_cast<size_t>(jobs_);
        bool produced = true;
        while (!failed_) {
            while (produced && inFlight_ < window) {
                Job job;
                produced = producer_.next(&job, &items_);
                if (!produced) break;
                dispatch(job, &items_.back());
            }
            print();
            if (failed_ || (!produced && items_.empty())) break;
            const bool scanAhead = progress_.on() && !producer_.walked() && inFlight_ >= window;
            if (scanAhead) producer_.readAhead();
            if (local_ == nullptr) receive(scanAhead ? 0 : 200);
        }
        stopWorkers();
        progress_.clear();
        if (failed_) return status_;
        if (request_.json) {
            output(summary_.json());
        } else {
            output(summary_.text());
        }
        if (fflush(stdout) != 0 || ferror(stdout) != 0) return outputFailed();
        return summary_.exitStatus();
    }

  private:
    static constexpr size_t kJobSize = 16;

    static CheckSettings settingsOf(const CheckRequest& r, unsigned jobs) {
        CheckSettings s;
        if (r.options.hasCarrier) s.carrierHz = r.options.carrierHz;
        if (r.options.hasRepeat) s.repeats = r.options.repeats;
        s.format = r.format;
        s.jobs = jobs;
        return s;
    }

    bool startWorkers() {
        fflush(stdout);
        fflush(stderr);
        for (unsigned i = 0; i < jobs_; ++i) {
            int toWorker[2];
            int fromWorker[2];
            if (pipe(toWorker) != 0) return startFailed();
            if (pipe(fromWorker) != 0) {
                close(toWorker[0]);
                close(toWorker[1]);
                return startFailed();
            }
            const pid_t pid = fork();
            if (pid < 0) {
                for (int fd : {toWorker[0], toWorker[1], fromWorker[0], fromWorker[1]}) close(fd);
                return startFailed();
            }
            if (pid == 0) {
                // The worker keeps its own two ends and nothing of the others'.
                for (const Worker& w : workers_) {
                    close(w.jobs);
                    close(w.results);
                }
                close(toWorker[1]);
                close(fromWorker[0]);
                workerMain(request_, toWorker[0], fromWorker[1]);
            }
            close(toWorker[0]);
            close(fromWorker[1]);
            Worker w;
            w.pid = pid;
            w.jobs = toWorker[1];
            w.results = fromWorker[0];
            workers_.push_back(std::move(w));
        }
        return true;
    }

    bool startFailed() {
        fprintf(stderr, "zkir check: cannot start a worker: %s\n", strerror(errno));
        stopWorkers();
        return false;
    }

    void stopWorkers() {
        for (Worker& w : workers_) {
            if (w.jobs >= 0) close(w.jobs);
            w.jobs = -1;
        }
        for (Worker& w : workers_) {
            if (!w.queue.empty()) kill(w.pid, SIGKILL);
            if (w.results >= 0) close(w.results);
            w.results = -1;
            int status = 0;
            while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
        workers_.clear();
    }

    void dispatch(const Job& job, Item* item) {
        ++inFlight_;
        if (local_ != nullptr) {
            local_->run(job, [item](SignalResult&& r) { item->results.push_back(std::move(r)); });
            return;
        }
        Worker* best = &workers_[0];
        for (Worker& w : workers_) {
            if (w.queue.size() < best->queue.size()) best = &w;
        }
        best->queue.push_back(item);
        if (!sendJob(best->jobs, job)) workerFailed(*best);
    }

    // Reads what the workers sent, waiting up to timeoutMs for it.
    void receive(int timeoutMs) {
        std::vector<pollfd> fds;
        for (const Worker& w : workers_) fds.push_back({w.results, POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno != EINTR) {
            fail(kExitRefused, std::string("zkir check: poll: ") + strerror(errno));
            return;
        }
        for (size_t i = 0; i < fds.size() && ready > 0 && !failed_; ++i) {
            if (fds[i].revents == 0) continue;
            Worker& w = workers_[i];
            char buf[65536];
            const ssize_t n = read(w.results, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                workerFailed(w);
                return;
            }
            w.buffer.append(buf, static_cast<size_t>(n));
            takeFrames(&w);
        }
    }

    void takeFrames(Worker* w) {
        size_t at = 0;
        for (;;) {
            uint64_t size = 0;
            if (w->buffer.size() - at < sizeof size) break;
            memcpy(&size, w->buffer.data() + at, sizeof size);
            if (w->buffer.size() - at - sizeof size < size) break;
            SignalResult r;
            if (w->queue.empty() ||
                !decodeResult(w->buffer.data() + at + sizeof size, static_cast<size_t>(size), &r)) {
                workerFailed(*w);
                return;
            }
            Item* item = w->queue.front();
            item->results.push_back(std::move(r));
            if (item->done()) w->queue.pop_front();
            at += sizeof size + static_cast<size_t>(size);
        }
        w->buffer.erase(0, at);
    }

    void workerFailed(const Worker& w) {
        int status = 0;
        std::string why = "stopped";
        if (waitpid(w.pid, &status, WNOHANG) == w.pid) {
            why = WIFSIGNALED(status) ? format("was killed by signal %d", WTERMSIG(status))
                                      : format("exited with status %d", WEXITSTATUS(status));
        }
        const std::string where =
                w.queue.empty() ? std::string() : " while checking " + w.queue.front()->file->path;
        fail(kExitRefused, "zkir check: a worker " + why + where);
    }

    void fail(int status, const std::string& message) {
        progress_.clear();
        fprintf(stderr, "%s\n", message.c_str());
        failed_ = true;
        status_ = status;
    }

    int outputFailed() {
        progress_.clear();
        fprintf(stderr, "zkir check: cannot write standard output: %s\n", strerror(errno));
        failed_ = true;
        status_ = kExitOutputFailed;
        return status_;
    }

    void output(const std::string& text) {
        if (clearBeforeOutput_) progress_.clear();
        if (fputs(text.c_str(), stdout) == EOF) outputFailed();
    }

    // Prints the items that are done, in order, into the summary.
    void print() {
        bool printed = false;
        while (!items_.empty() && items_.front().done() && !failed_) {
            Item& item = items_.front();
            if (item.header) {
                summary_.add(*item.file);
                if (!request_.quiet)
                    output(request_.json ? fileJson(*item.file) : fileLines(*item.file));
            } else {
                --inFlight_;
                for (const SignalResult& r : item.results) {
                    summary_.add(r, *item.file);
                    if (!request_.quiet) {
                        output(request_.json ? signalJson(r, *item.file)
                                             : signalLine(r, *item.file));
                    }
                }
            }
            items_.pop_front();
            printed = true;
        }
        if (printed && ferror(stdout) != 0) outputFailed();
        if (!failed_)
            progress_.show(summary_.signals(), producer_.signalsFound(), producer_.walked());
    }

    const CheckRequest& request_;
    unsigned jobs_;
    Producer producer_;
    CheckSummary summary_;
    Progress progress_;
    bool clearBeforeOutput_;
    std::vector<Worker> workers_;
    std::unique_ptr<JobRunner> local_;
    std::deque<Item> items_;
    size_t inFlight_ = 0;
    bool failed_ = false;
    int status_ = 0;
};

}  // namespace

int runCheck(const CheckRequest& request) {
    for (const std::string& path : request.paths) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            fprintf(stderr, "zkir check: cannot read '%s': %s\nTry 'zkir check --help'.\n",
                    path.c_str(), strerror(errno));
            return kExitBadInput;
        }
    }
    // A closed output is an output not written (status 3), not a reason to die.
    signal(SIGPIPE, SIG_IGN);
    unsigned jobs = request.jobs;
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    Check check(request, jobs);
    return check.run();
}

}  // namespace zk::zkir
