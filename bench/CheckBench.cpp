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

// zkir check's speed, against running zkir send once per signal (what a script does), and its
// memory. The zkir program is run as its users run it, one process per row iteration:
//   check/<sample>/send_per_signal  one `zkir send --brief` process for one signal of the sample
//   check/<sample>/jobs:<N>         one `zkir check --quiet --jobs N` over all of the sample
//   check/<sample>/apart:<N>        N `zkir check --quiet --jobs 1` processes at once, each over
//                                   all of the sample: what N cores of this machine do with no
//                                   work shared, the most jobs:<N> can reach
//   check/memory/signals:<N>/jobs:<J>  one `zkir check --quiet --jobs J` over N NEC signals
// Samples, written once into a scratch directory (removed at the end): parsed NEC, RC5 and Sony
// (SIRC) signals in Flipper files of 500 signals, 8,000 of each (ZK_BENCH_CHECK_SIGNALS sets
// another number), and half as many raw captures (mode2 files, one capture each, of NEC, RC5,
// Sony and RC6 frames with every duration moved by up to +/-60 us).
// Counters: signals_per_second (of the whole run), per_core (that over N), us_per_signal_core
// (the time one core spends on a signal), x_send (the time of one send process for a signal
// over us_per_signal_core; the send row of the sample runs first), of_apart (jobs:<N>'s rate over
// apart:<N>'s; the apart row runs first); for memory, peak_rss_kb (the largest resident set among
// the process and its workers, as wait4 gives it).

#include "CheckBench.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "IrEncode.h"

extern char** environ;

namespace zk::bench {

namespace {

using namespace zk::irproto;

constexpr size_t kSignalsPerFile = 500;

struct CheckSample {
    std::string name;
    std::string dir;
    size_t signals = 0;
    // One send of a signal: the arguments after "send" for signal i.
    std::vector<std::string> (*sendArgs)(const CheckSample& s, size_t i);
    std::string flipperProtocol;         // for the Flipper samples
    double sendUs = 0;                   // from the send row of this run
    std::vector<double> apartPerSecond;  // by N, from the apart rows of this run
};

bool gFailed = false;

// Starts zkir with its output thrown away; its pid, or -1.
pid_t startZkir(const std::vector<std::string>& args) {
    std::vector<std::string> all = {ZKIR_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, ZKIR_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Runs zkir with its output thrown away; its exit status, and its peak RSS in KiB.
int runZkir(const std::vector<std::string>& args, long* peakKb = nullptr) {
    const pid_t pid = startZkir(args);
    if (pid < 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (peakKb != nullptr) *peakKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string hexByte(uint32_t v) {
    char text[4];
    snprintf(text, sizeof text, "%02X", v & 0xFF);
    return text;
}

bool writeText(const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    return fclose(f) == 0 && ok;
}

// Flipper files of parsed signals, kSignalsPerFile each: random addresses and commands.
bool writeFlipperSample(CheckSample* s, int addressBits, int commandBits, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string text;
    size_t file = 0;
    for (size_t i = 0; i < s->signals; ++i) {
        if (i % kSignalsPerFile == 0) text = "Filetype: IR signals file\nVersion: 1\n";
        const uint32_t address = rng() & ((1u << addressBits) - 1);
        const uint32_t command = rng() & ((1u << commandBits) - 1);
        text += "#\nname: Key " + std::to_string(i % kSignalsPerFile) +
                "\ntype: parsed\nprotocol: " + s->flipperProtocol +
                "\naddress: " + hexByte(address) + " 00 00 00\ncommand: " + hexByte(command) +
                " 00 00 00\n";
        if ((i + 1) % kSignalsPerFile == 0 || i + 1 == s->signals) {
            if (!writeText(s->dir + "/remote" + std::to_string(file++) + ".ir", text)) return false;
        }
    }
    return true;
}

std::vector<std::string> flipperSend(const CheckSample& s, size_t i) {
    i %= s.signals;
    return {"--flipper", s.dir + "/remote" + std::to_string(i / kSignalsPerFile) + ".ir", "--index",
            std::to_string(i % kSignalsPerFile + 1), "--brief"};
}

std::string capturePath(const CheckSample& s, size_t i) {
    return s.dir + "/capture" + std::to_string(i) + ".mode2";
}

// Captures as a receiver prints them: a frame of a common protocol, every duration moved.
bool writeCaptureSample(CheckSample* s, uint32_t seed) {
    std::mt19937 rng(seed);
    const Protocol protocols[] = {Protocol::Nec, Protocol::Rc5, Protocol::Sony12, Protocol::Rc6_0};
    for (size_t i = 0; i < s->signals; ++i) {
        const ProtocolInfo& p = info(protocols[i % 4]);
        const Result<std::vector<int32_t>> frame =
                encode(p.protocol, rng() & p.scancodeMask & 0xFFFF, std::nullopt, 0);
        if (!frame) return false;
        std::string text;
        for (size_t k = 0; k < frame->size(); ++k) {
            const int32_t moved = (*frame)[k] + static_cast<int32_t>(rng() % 121) - 60;
            text += std::string(k % 2 == 0 ? "pulse " : "space ") +
                    std::to_string(moved < 1 ? 1 : moved) + "\n";
        }
        if (!writeText(capturePath(*s, i), text)) return false;
    }
    return true;
}

std::vector<std::string> captureSend(const CheckSample& s, size_t i) {
    return {"--mode2", capturePath(s, i % s.signals), "--brief"};
}

void sendPerSignalRow(benchmark::State& state, CheckSample* s) {
    size_t next = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<std::string> args = {"send"};
        const std::vector<std::string> more = s->sendArgs(*s, next++);
        args.insert(args.end(), more.begin(), more.end());
        if (runZkir(args) != 0) {
            gFailed = true;
            state.SkipWithError("zkir send failed");
            return;
        }
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    if (state.iterations() > 0) s->sendUs = spent.count() / static_cast<double>(state.iterations());
    state.counters["us_per_signal_core"] = s->sendUs;
}

void apartRow(benchmark::State& state, CheckSample* s, unsigned processes) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::vector<pid_t> started;
        for (unsigned i = 0; i < processes; ++i) {
            started.push_back(startZkir({"check", "--quiet", "--jobs", "1", s->dir}));
        }
        bool ok = true;
        // Every process started is waited for, whether or not one before it failed.
        for (pid_t pid : started) {
            int status = 0;
            const bool passed = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                                WEXITSTATUS(status) == 0;
            ok = ok && passed;
        }
        if (!ok) {
            gFailed = true;
            state.SkipWithError("a zkir check failed");
            return;
        }
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (state.iterations() == 0 || spent.count() <= 0) return;
    const double perSecond = static_cast<double>(s->signals) * processes *
                             static_cast<double>(state.iterations()) / spent.count();
    state.counters["signals_per_second"] = perSecond;
    state.counters["per_core"] = perSecond / processes;
    if (s->apartPerSecond.size() <= processes) s->apartPerSecond.resize(processes + 1, 0);
    s->apartPerSecond[processes] = perSecond;
}

void checkRow(benchmark::State& state, CheckSample* s, unsigned jobs) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int status = runZkir({"check", "--quiet", "--jobs", std::to_string(jobs), s->dir});
        if (status != 0) {
            gFailed = true;
            state.SkipWithError(("zkir check exited with " + std::to_string(status)).c_str());
            return;
        }
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (state.iterations() == 0 || spent.count() <= 0) return;
    const double perSecond = static_cast<double>(s->signals) *
                             static_cast<double>(state.iterations()) / spent.count();
    state.counters["signals_per_second"] = perSecond;
    state.counters["per_core"] = perSecond / jobs;
    const double usPerSignalCore = 1e6 * jobs / perSecond;
    state.counters["us_per_signal_core"] = usPerSignalCore;
    if (s->sendUs > 0) state.counters["x_send"] = s->sendUs / usPerSignalCore;
    if (jobs < s->apartPerSecond.size() && s->apartPerSecond[jobs] > 0) {
        state.counters["of_apart"] = perSecond / s->apartPerSecond[jobs];
    }
}

void memoryRow(benchmark::State& state, CheckSample* s, unsigned jobs) {
    long peak = 0;
    for (auto _ : state) {
        if (runZkir({"check", "--quiet", "--jobs", std::to_string(jobs), s->dir}, &peak) != 0) {
            gFailed = true;
            state.SkipWithError("zkir check failed");
            return;
        }
    }
    state.counters["peak_rss_kb"] = static_cast<double>(peak);
    state.counters["signals"] = static_cast<double>(s->signals);
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

// The samples' folder, removed with what it holds when the program ends.
class ScratchDir {
  public:
    ScratchDir() {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                              "/zk_check_bench.XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr) path_ = pattern;
    }
    ~ScratchDir() {
        if (!path_.empty()) nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace

bool registerCheckRows() {
    static std::vector<std::unique_ptr<CheckSample>> samples;
    static const ScratchDir scratch;
    const std::string& root = scratch.path();
    if (root.empty()) {
        perror("check rows: scratch directory");
        return false;
    }
    // The samples' size: 8,000 signals of each parsed protocol and half as many captures, or
    // what ZK_BENCH_CHECK_SIGNALS says (more, for runs long enough to show how many cores scale).
    size_t parsedSignals = 8000;
    if (const char* n = getenv("ZK_BENCH_CHECK_SIGNALS")) {
        const long value = strtol(n, nullptr, 10);
        if (value >= 2) parsedSignals = static_cast<size_t>(value);
    }
    auto add = [&](const std::string& name, size_t signals) {
        auto s = std::make_unique<CheckSample>();
        s->name = name;
        s->dir = root + "/" + name;
        s->signals = signals;
        mkdir(s->dir.c_str(), 0755);
        samples.push_back(std::move(s));
        return samples.back().get();
    };
    struct Parsed {
        const char* name;
        const char* protocol;
        int addressBits;
        int commandBits;
    };
    bool ok = true;
    for (const Parsed& p : {Parsed{"nec_parsed", "NEC", 8, 8}, Parsed{"rc5_parsed", "RC5", 5, 6},
                            Parsed{"sony_parsed", "SIRC", 5, 7}}) {
        CheckSample* s = add(p.name, parsedSignals);
        s->flipperProtocol = p.protocol;
        s->sendArgs = flipperSend;
        ok = ok && writeFlipperSample(s, p.addressBits, p.commandBits, 2626);
    }
    CheckSample* captures = add("raw_captures", parsedSignals / 2);
    captures->sendArgs = captureSend;
    ok = ok && writeCaptureSample(captures, 2627);
    std::vector<CheckSample*> memory;
    for (size_t n : {1000, 10000}) {
        CheckSample* s = add("memory_" + std::to_string(n), n);
        s->flipperProtocol = "NEC";
        ok = ok && writeFlipperSample(s, 8, 8, 2628);
        memory.push_back(s);
    }
    if (!ok) {
        fprintf(stderr, "check rows: cannot write the samples under %s\n", root.c_str());
        return false;
    }

    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<unsigned> jobs = {1};
    for (unsigned j : {4u, 8u}) {
        if (j < cores) jobs.push_back(j);
    }
    if (cores > 1) jobs.push_back(cores);
    for (const auto& owned : samples) {
        CheckSample* s = owned.get();
        if (s->name.rfind("memory_", 0) == 0) continue;
        const std::string row = "check/" + s->name + "/";
        benchmark::RegisterBenchmark((row + "send_per_signal").c_str(), sendPerSignalRow, s)
                ->Unit(benchmark::kMillisecond);
        for (unsigned j : jobs) {
            if (j > 1) {
                benchmark::RegisterBenchmark((row + "apart:" + std::to_string(j)).c_str(), apartRow,
                                             s, j)
                        ->Unit(benchmark::kMillisecond)
                        ->UseRealTime();
            }
            benchmark::RegisterBenchmark((row + "jobs:" + std::to_string(j)).c_str(), checkRow, s, j)
                    ->Unit(benchmark::kMillisecond)
                    ->UseRealTime();
        }
    }
    for (unsigned j : {1u, 4u}) {
        for (CheckSample* s : memory) {
            const std::string row = "check/memory/signals:" + std::to_string(s->signals) +
                                    "/jobs:" + std::to_string(j);
            benchmark::RegisterBenchmark(row.c_str(), memoryRow, s, j)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(1);
        }
    }
    return true;
}

bool checkRowsFailed() {
    return gFailed;
}

}  // namespace zk::bench
