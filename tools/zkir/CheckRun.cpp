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
#include <list>
#include <memory>
#include <optional>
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
        // The declared code's keymap decoder loads on the receiver as on the one before.
        transmitter_.send(&t, run.declared, req.toggle, &received, &report, &receiver, &noBytes,
                          false);
        run.transmission = &t;
    }
    judge(run, &r);
    return r;
}

namespace {

// The entry of a file that could not be read, or whose reader refused it whole.
SignalEntry wholeFileUnreadable(const CheckedFile& file, const CheckRequest& request) {
    SignalResult r;
    r.verdict = Verdict::Unreadable;
    r.detail = file.error;
    return entryOf(r, file, request.json, request.quiet);
}

// ---- Jobs: signals of one file ----------------------------------------------------------------

// A file's share of the work. The first job of a file reads it and tells what it holds (its kind,
// format, signals and warnings) before it checks the first signals; the file's later jobs, made
// once that is known, check the rest.
constexpr uint64_t kByContent = UINT64_MAX;

struct Job {
    uint64_t file = 0;  // CheckedFile::index
    uint64_t first = 0;
    uint64_t count = 0;         // at most this many
    uint64_t row = kByContent;  // the format: readers()[row], else told by content
    uint64_t signals = 0;       // later jobs: the signals the first job found
    std::string path;
};

uint64_t rowIndex(const ReaderRow* row) {
    const std::vector<const ReaderRow*>& rows = readers();
    const auto it = std::find(rows.begin(), rows.end(), row);
    return it == rows.end() ? kByContent : static_cast<uint64_t>(it - rows.begin());
}

const ReaderRow* rowAt(uint64_t index) {
    return index < readers().size() ? readers()[static_cast<size_t>(index)] : nullptr;
}

// Runs jobs, keeping the last few files read for the jobs of them that follow.
class JobRunner {
  public:
    static constexpr size_t kFilesKept = 4;

    explicit JobRunner(const CheckRequest& request) : request_(request), checker_(request) {}

    void run(const Job& job, const std::function<void(const CheckedFile&)>& onFile,
             const std::function<void(SignalEntry&&)>& onResult) {
        const Read& read = readFor(job);
        const CheckedFile& file = read.file;
        if (job.first == 0) onFile(file);
        // A later job reads the file again on another worker: if it no longer holds the signals
        // the first job found, each of the job's signals is told so, as the parent waits for them.
        if (job.first == 0 && file.kind != FileKind::Signals) return;
        const bool same =
                file.kind == FileKind::Signals &&
                (job.first == 0 || (file.signals == job.signals && rowIndex(file.row) == job.row));
        for (uint64_t i = job.first; i < job.first + job.count; ++i) {
            if (same && i < file.signals) {
                onResult(entryOf(checker_.check(file, read.signals, static_cast<size_t>(i)), file,
                                 request_.json, request_.quiet));
            } else if (!same) {
                SignalResult r;
                r.position = static_cast<size_t>(i) + 1;
                r.verdict = Verdict::Unreadable;
                r.detail = "'" + job.path + "' changed while it was checked";
                onResult(entryOf(r, file, request_.json, request_.quiet));
            }
        }
    }

  private:
    struct Read {
        CheckedFile file;
        ReadResult signals;
    };

    const Read& readFor(const Job& job) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->file.index == job.file && it->file.path == job.path) {
                kept_.splice(kept_.begin(), kept_, it);
                return kept_.front();
            }
        }
        if (kept_.size() == kFilesKept) kept_.pop_back();
        kept_.emplace_front();
        Read& read = kept_.front();
        const ReaderRow* format = job.row == kByContent ? request_.format : rowAt(job.row);
        readCheckedFile(job.path, format, &read.file, &read.signals);
        read.file.index = static_cast<size_t>(job.file);
        return read;
    }

    const CheckRequest& request_;
    SignalChecker checker_;
    std::list<Read> kept_;  // the last used first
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

// Jobs go to a worker in batches, one frame each: the batch's size, then each job's fields and
// its path's length and bytes.
bool sendJobs(int fd, const std::vector<Job>& jobs) {
    std::string bytes;
    auto put = [&bytes](uint64_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(jobs.size());
    for (const Job& job : jobs) {
        for (uint64_t v : {job.file, job.first, job.count, job.row, job.signals}) put(v);
        put(job.path.size());
        bytes += job.path;
    }
    return writeFrame(fd, bytes);
}

bool receiveJobs(int fd, std::vector<Job>* jobs) {
    uint64_t size = 0;
    if (!readAll(fd, reinterpret_cast<char*>(&size), sizeof size) || size > (uint64_t{1} << 26)) {
        return false;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!readAll(fd, &bytes[0], bytes.size())) return false;
    size_t at = 0;
    auto get = [&bytes, &at](uint64_t* v) {
        if (bytes.size() - at < sizeof *v) return false;
        memcpy(v, bytes.data() + at, sizeof *v);
        at += sizeof *v;
        return true;
    };
    uint64_t count = 0;
    if (!get(&count)) return false;
    jobs->clear();
    for (uint64_t i = 0; i < count; ++i) {
        Job job;
        uint64_t length = 0;
        if (!get(&job.file) || !get(&job.first) || !get(&job.count) || !get(&job.row) ||
            !get(&job.signals) || !get(&length) || bytes.size() - at < length) {
            return false;
        }
        job.path = bytes.substr(at, static_cast<size_t>(length));
        at += static_cast<size_t>(length);
        jobs->push_back(std::move(job));
    }
    return at == bytes.size();
}

// What a worker sends back: a file's facts ('F') or a signal's result ('R').
std::string fileFrame(const CheckedFile& file) {
    return 'F' + encodeFile(file, rowIndex(file.row));
}

std::string entryFrame(const SignalEntry& e) {
    return 'R' + encodeEntry(e);
}

// A worker: batches of jobs in, the frames of a batch out in writes of up to 64 KiB.
[[noreturn]] void workerMain(const CheckRequest& request, int jobs, int results) {
    JobRunner runner(request);
    bool ok = true;
    std::string out;
    auto add = [&](const std::string& frame) {
        const uint64_t size = frame.size();
        out.append(reinterpret_cast<const char*>(&size), sizeof size);
        out += frame;
        if (out.size() >= 65536) {
            ok = ok && writeAll(results, out.data(), out.size());
            out.clear();
        }
    };
    for (std::vector<Job> batch; ok && receiveJobs(jobs, &batch);) {
        for (const Job& job : batch) {
            runner.run(
                    job, [&](const CheckedFile& f) { add(fileFrame(f)); },
                    [&](SignalEntry&& e) { add(entryFrame(e)); });
        }
        ok = ok && writeAll(results, out.data(), out.size());
        out.clear();
    }
    _exit(ok ? 0 : 1);
}

// ---- The parent --------------------------------------------------------------------------------

// What is printed next, in the input's order: a file's own lines, or the results of one job.
struct Item {
    std::shared_ptr<CheckedFile> file;
    bool lines = false;  // the file's own lines, once its facts are known
    bool known = false;
    // A job: its results, as many as expected once that is known (a first job learns it from
    // the file's facts).
    struct Item* linesItem = nullptr;  // a first job: the file's lines before it
    std::optional<Job> pending;        // a later job of a file, not yet sent
    size_t asked = 0;                  // a first job: the signals it was sent to check, at most
    bool dispatched = false;
    bool lastOfBatch = false;
    bool sized = false;
    size_t expected = 0;
    std::vector<SignalEntry> results;

    bool done() const { return lines ? known : sized && results.size() == expected; }
};

struct Worker {
    pid_t pid = -1;
    int jobs = -1;     // the parent writes jobs here
    int results = -1;  // and reads results here
    std::string buffer;
    std::deque<Item*> queue;         // its jobs, in the order sent
    size_t batches = 0;              // batches of them sent and not all done
    std::deque<uint64_t> filesKept;  // the files it keeps read, the last used first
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

    void show(size_t done, size_t found, bool complete) {
        if (!on_) return;
        const Clock::time_point now = Clock::now();
        if (shown_ && now - last_ < std::chrono::milliseconds(200)) return;
        last_ = now;
        const double seconds = std::chrono::duration<double>(now - start_).count();
        const double rate = seconds > 0 ? done / seconds : 0;
        found = std::max(found, done);
        std::string text = "zkir check: " + grouped(done) + " of " + grouped(found) +
                           (complete ? "" : "+") + " signals";
        if (rate >= 1) {
            text += ", " + grouped(static_cast<size_t>(rate)) + " a second";
            if (complete && found > done) {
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

// Counts the signals under the paths ahead of the workers, for the progress line's total.
class SignalCount {
  public:
    explicit SignalCount(const CheckRequest& request) : request_(request), walk_(request.paths) {}
    bool complete() const { return complete_; }
    size_t signals() const { return signals_; }
    // Reads one more file.
    void step() {
        std::string path;
        FileKind kind = FileKind::Signals;
        std::string error;
        if (!walk_.next(&path, &kind, &error)) {
            complete_ = true;
            return;
        }
        if (kind == FileKind::Unreadable) ++signals_;
        if (kind != FileKind::Signals) return;
        CheckedFile file;
        ReadResult unused;
        readCheckedFile(path, request_.format, &file, &unused);
        signals_ += file.signals;
    }

  private:
    const CheckRequest& request_;
    PathWalk walk_;
    bool complete_ = false;
    size_t signals_ = 0;
};

class Check {
  public:
    Check(const CheckRequest& request, unsigned jobs)
        : request_(request),
          jobs_(jobs),
          walk_(request.paths),
          summary_(settingsOf(request)),
          progress_(isatty(STDERR_FILENO) == 1 && !request.json),
          count_(request),
          clearBeforeOutput_(isatty(STDOUT_FILENO) == 1) {}

    int run() {
        if (jobs_ > 1 && !startWorkers()) return kExitRefused;
        if (jobs_ == 1) local_ = std::make_unique<JobRunner>(request_);
        while (!failed_) {
            // What came in is printed first, which makes room for more jobs.
            print();
            fill();
            print();
            if (failed_ || finished()) break;
            const bool counting = progress_.on() && !count_.complete();
            if (counting) count_.step();
            if (local_ == nullptr) receive(counting ? 0 : 200);
        }
        stopWorkers();
        progress_.clear();
        if (failed_) return status_;
        output(request_.json ? summary_.json() : summary_.text());
        if (failed_) return status_;
        if (fflush(stdout) != 0 || ferror(stdout) != 0) return outputFailed();
        return summary_.exitStatus();
    }

  private:
    // A file's first job checks it whole (up to kWholeFile signals) while a file waits for each
    // worker; near the end of the walk, only its first kFirstJob signals (most remotes hold
    // fewer). The rest of a larger file is cut into later jobs, each of which reads the file
    // again where the worker that read it has no room: a few large ones while more files wait,
    // one for each worker once none do. In this process, jobs of kFirstJob signals, each printed
    // before the next.
    static constexpr size_t kWholeFile = 1024;
    static constexpr size_t kFirstJob = 64;
    static constexpr size_t kMinJob = 16;
    static constexpr size_t kPartsWhileFilesWait = 4;
    // First jobs to a batch, at most.
    static constexpr size_t kBatch = 32;
    static constexpr size_t kBatchSignals = 64;
    // Files found by the walk and not yet cut into jobs, at most.
    static constexpr size_t kWalkAhead = 1024;

    static CheckSettings settingsOf(const CheckRequest& r) {
        CheckSettings s;
        if (r.options.hasCarrier) s.carrierHz = r.options.carrierHz;
        if (r.options.hasRepeat) s.repeats = r.options.repeats;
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
        fail(kExitRefused, std::string("zkir check: cannot start a worker: ") + strerror(errno));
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

    bool finished() const { return walked_ && ahead_.empty() && items_.empty(); }

    // First jobs to a batch: files of few signals go together, as many as hold about
    // kBatchSignals signals by the files read so far and at most kBatch (which caps captures,
    // one signal a file), leaving two batches for each worker of the files waiting; files of
    // kBatchSignals or more go one at a time, so that the results held for printing stay few.
    size_t batchSize() const {
        if (local_ != nullptr || filesRead_ == 0) return 1;
        const size_t bySignals = kBatchSignals * filesRead_ / std::max<size_t>(1, signalsRead_);
        const size_t byWaiting = ahead_.size() / (2 * jobs_);
        return std::max<size_t>(1, std::min({kBatch, bySignals, byWaiting}));
    }

    // A worker has fewer than two batches: one it works on, one waiting. This process, which
    // runs a job as it is sent, takes the next once the last is printed.
    bool roomForJob() const {
        if (local_ != nullptr) return inFlight_ == 0;
        for (const Worker& w : workers_) {
            if (w.batches < 2) return true;
        }
        return false;
    }

    // Sends jobs while there is room: the later jobs of files first (they come first in the
    // output), then the first jobs of the next files, several files to a batch while many wait.
    void fill() {
        walkAhead();
        // Later jobs whenever a worker has room, in the output's order: the first of them may
        // be all that printing waits for.
        for (auto it = items_.begin(); pending_ != 0 && it != items_.end() && !failed_; ++it) {
            if (!it->pending) continue;
            if (!roomForJob()) break;
            const Job job = *it->pending;
            it->pending.reset();
            --pending_;
            dispatch({{job, &*it}});
        }
        // First jobs sent and not yet printed: two batches for each worker.
        const size_t window = 2 * kBatch * static_cast<size_t>(jobs_);
        while (inFlight_ < window && roomForJob() && !ahead_.empty() && !failed_) {
            const size_t batch = batchSize();
            std::vector<std::pair<Job, Item*>> jobs;
            while (jobs.size() < batch && !ahead_.empty()) {
                std::shared_ptr<CheckedFile> file = std::move(ahead_.front());
                ahead_.pop_front();
                Item* first = take(file);
                if (first == nullptr) continue;
                Job job;
                job.file = file->index;
                job.count = local_ == nullptr && ahead_.size() >= jobs_ ? kWholeFile : kFirstJob;
                first->asked = static_cast<size_t>(job.count);
                job.row = request_.format == nullptr ? kByContent : rowIndex(request_.format);
                job.path = file->path;
                jobs.emplace_back(job, first);
            }
            if (!jobs.empty()) dispatch(jobs);
            walkAhead();
        }
    }

    // A walked file into the output: its lines, then its first job (returned) or, for a path
    // that could not be read, its one entry.
    Item* take(const std::shared_ptr<CheckedFile>& file) {
        Item lines;
        lines.file = file;
        lines.lines = true;
        lines.known = file->kind != FileKind::Signals;
        items_.push_back(std::move(lines));
        if (file->kind == FileKind::Unreadable) {
            Item entry;
            entry.file = file;
            entry.sized = true;
            entry.expected = 1;
            entry.results.push_back(wholeFileUnreadable(*file, request_));
            items_.push_back(std::move(entry));
            return nullptr;
        }
        if (file->kind != FileKind::Signals) return nullptr;
        Item first;
        first.file = file;
        first.linesItem = &items_.back();
        items_.push_back(std::move(first));
        return &items_.back();
    }

    // Walks on until kWalkAhead files wait (telling whether more files wait to be cut).
    void walkAhead() {
        while (!walked_ && ahead_.size() < kWalkAhead) {
            auto file = std::make_shared<CheckedFile>();
            FileKind kind = FileKind::Signals;
            if (!walk_.next(&file->path, &kind, &file->error)) {
                walked_ = true;
                break;
            }
            file->kind = kind;
            file->signals = kind == FileKind::Unreadable ? 1 : 0;
            file->index = files_++;
            if (kind == FileKind::Unreadable) ++found_;
            ahead_.push_back(std::move(file));
        }
    }

    void dispatch(const std::vector<std::pair<Job, Item*>>& jobs) {
        for (const auto& [job, item] : jobs) {
            ++inFlight_;
            item->dispatched = true;
        }
        if (local_ != nullptr) {
            for (const auto& [job, item] : jobs) {
                Item* at = item;
                local_->run(
                        job, [&](const CheckedFile& f) { fileKnown(at, f); },
                        [&](SignalEntry&& e) { at->results.push_back(std::move(e)); });
            }
            return;
        }
        // For one job, a worker that keeps its file read, if it has room; else the least busy.
        Worker* best = nullptr;
        for (Worker& w : workers_) {
            if (w.batches < 2 && (best == nullptr || w.batches < best->batches)) best = &w;
        }
        if (jobs.size() == 1) {
            const uint64_t file = jobs[0].first.file;
            for (Worker& w : workers_) {
                const bool kept = std::find(w.filesKept.begin(), w.filesKept.end(), file) !=
                                  w.filesKept.end();
                if (kept && w.batches < 2 && w.batches <= best->batches + 1) {
                    best = &w;
                    break;
                }
            }
        }
        std::vector<Job> batch;
        for (const auto& [job, item] : jobs) {
            std::deque<uint64_t>& kept = best->filesKept;
            kept.erase(std::remove(kept.begin(), kept.end(), job.file), kept.end());
            kept.push_front(job.file);
            if (kept.size() > JobRunner::kFilesKept) kept.pop_back();
            best->queue.push_back(item);
            batch.push_back(job);
        }
        jobs.back().second->lastOfBatch = true;
        ++best->batches;
        if (!sendJobs(best->jobs, batch)) workerFailed(*best);
    }

    // A file's facts, from its first job: its lines can be printed, and the rest of its signals
    // cut into jobs that follow the first in the output.
    void fileKnown(Item* first, const CheckedFile& facts) {
        CheckedFile& file = *first->file;
        const size_t index = file.index;
        const std::string path = file.path;
        file = facts;
        file.index = index;
        file.path = path;
        if (first->linesItem != nullptr) first->linesItem->known = true;
        first->sized = true;
        if (file.kind == FileKind::Unreadable) {
            first->expected = 1;
            first->results.push_back(wholeFileUnreadable(file, request_));
            found_ += 1;
            return;
        }
        if (file.kind != FileKind::Signals) {
            first->expected = 0;
            return;
        }
        found_ += file.signals;
        ++filesRead_;
        signalsRead_ += file.signals;
        first->expected = std::min(first->asked, file.signals);
        const size_t rest = file.signals - first->expected;
        if (rest == 0) return;
        const size_t parts = ahead_.empty() ? jobs_ : std::min<size_t>(jobs_, kPartsWhileFilesWait);
        const size_t size =
                local_ != nullptr ? kFirstJob : std::max(kMinJob, (rest + parts - 1) / parts);
        auto at = std::find_if(items_.begin(), items_.end(),
                               [first](const Item& i) { return &i == first; });
        ++at;
        for (size_t start = first->expected; start < file.signals; start += size) {
            Item later;
            later.file = first->file;
            later.sized = true;
            later.expected = std::min(size, file.signals - start);
            Job job;
            job.file = index;
            job.first = start;
            job.count = later.expected;
            job.row = rowIndex(file.row);
            job.signals = file.signals;
            job.path = path;
            later.pending = job;
            items_.insert(at, std::move(later));
            ++pending_;
        }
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
            const char* frame = w->buffer.data() + at + sizeof size;
            at += sizeof size + static_cast<size_t>(size);
            if (w->queue.empty() || size == 0) {
                workerFailed(*w);
                return;
            }
            Item* item = w->queue.front();
            if (frame[0] == 'F') {
                CheckedFile facts;
                uint64_t row = kByContent;
                if (item->sized ||
                    !decodeFile(frame + 1, static_cast<size_t>(size) - 1, &facts, &row)) {
                    workerFailed(*w);
                    return;
                }
                facts.row = rowAt(row);
                fileKnown(item, facts);
            } else {
                SignalEntry e;
                if (frame[0] != 'R' || !item->sized ||
                    !decodeEntry(frame + 1, static_cast<size_t>(size) - 1, &e)) {
                    workerFailed(*w);
                    return;
                }
                item->results.push_back(std::move(e));
            }
            if (item->done()) {
                if (item->lastOfBatch) --w->batches;
                w->queue.pop_front();
            }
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

    // Once the output failed, nothing more is written (and the failure is told once).
    void output(const std::string& text) {
        if (failed_) return;
        if (clearBeforeOutput_) progress_.clear();
        if (fputs(text.c_str(), stdout) == EOF) outputFailed();
    }

    // Prints the items that are done, in order, into the summary.
    void print() {
        bool printed = false;
        while (!items_.empty() && items_.front().done() && !failed_) {
            Item& item = items_.front();
            if (item.dispatched) --inFlight_;
            if (item.lines) {
                summary_.add(*item.file);
                if (!request_.quiet) {
                    output(request_.json ? fileJson(*item.file) : fileLines(*item.file));
                }
            }
            for (const SignalEntry& e : item.results) {
                summary_.add(e);
                if (!request_.quiet) output(e.line);
            }
            items_.pop_front();
            printed = true;
        }
        if (printed && !failed_ && ferror(stdout) != 0) outputFailed();
        if (!failed_) {
            const bool complete = count_.complete() || finished();
            progress_.show(summary_.signals(), std::max(count_.signals(), found_), complete);
        }
    }

    const CheckRequest& request_;
    unsigned jobs_;
    PathWalk walk_;
    bool walked_ = false;
    size_t files_ = 0;
    size_t found_ = 0;      // signals the files read so far hold
    size_t filesRead_ = 0;  // files of signals, and their signals, read so far
    size_t signalsRead_ = 0;
    std::deque<std::shared_ptr<CheckedFile>> ahead_;  // walked, not yet cut into jobs
    size_t pending_ = 0;                              // later jobs not yet sent
    CheckSummary summary_;
    Progress progress_;
    SignalCount count_;
    bool clearBeforeOutput_;
    std::vector<Worker> workers_;
    std::unique_ptr<JobRunner> local_;
    std::list<Item> items_;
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
