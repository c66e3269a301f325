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

// The liblog stand-in: records reach the sink exactly as formatted, in the C locale, and the
// stderr echo uses logcat's threadtime layout.

#include <android/log.h>
#include <gtest/gtest.h>
#include <hostlog/LogLine.h>
#include <hostlog/capture.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Record = zk::hostlog::LogLine;

// The part of a threadtime line after the timestamp, pid and tid; empty when those do not match.
std::string threadtimeBody(const std::string& line) {
    const std::string shape = "dd-dd dd:dd:dd.ddd";
    if (line.size() < shape.size()) return "";
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == 'd' ? !isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) {
            return "";
        }
    }
    std::istringstream in(line.substr(shape.size()));
    long pid = 0, tid = 0;
    if (!(in >> pid >> tid) || pid <= 0 || tid <= 0) return "";
    in.get();  // the blank before the priority letter
    std::string rest;
    std::getline(in, rest);
    return rest;
}

void collect(void* ctx, int prio, const char* tag, const char* text) {
    static_cast<std::vector<Record>*>(ctx)->push_back({prio, tag, text});
}

class HostLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        hostlog_set_sink(collect, &records_);
        hostlog_set_echo(0);
    }
    void TearDown() override {
        hostlog_set_sink(nullptr, nullptr);
        hostlog_set_echo(1);
        setlocale(LC_ALL, "C");
    }
    std::vector<Record> records_;
};

TEST_F(HostLogTest, SinkGetsPriorityTagAndFormattedText) {
    __android_log_print(ANDROID_LOG_INFO, "ConsumerIrHal", "ConsumerIr Stub: writeValue %d\n  ", -1);
    __android_log_print(ANDROID_LOG_DEBUG, "ConsumerIrHal", "spiWaveLen=%f\n", 0.5);
    ASSERT_EQ(records_.size(), 2u);
    EXPECT_EQ(records_[0].prio, 4);
    EXPECT_EQ(records_[0].tag, "ConsumerIrHal");
    EXPECT_EQ(records_[0].text, "ConsumerIr Stub: writeValue -1\n  ");
    EXPECT_EQ(records_[1].prio, 3);
    EXPECT_EQ(records_[1].text, "spiWaveLen=0.500000\n");
}

// Switches the process to a German locale compiled into a scratch directory, so the test needs
// no system locale. The directory is removed once the locale is loaded.
bool useGermanLocale() {
    char tmpl[] = "/tmp/hostlog-locale-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return false;
    const std::string dir = tmpl;
    const std::string build = "localedef -i de_DE -f UTF-8 " + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    bool ok = system(build.c_str()) == 0;
    if (ok) {
        setenv("LOCPATH", dir.c_str(), 1);
        ok = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    const std::string remove = "rm -rf " + dir;
    if (system(remove.c_str()) != 0) ok = false;
    return ok;
}

TEST_F(HostLogTest, FormatsInTheCLocaleWhateverTheProcessLocale) {
    ASSERT_TRUE(useGermanLocale()) << "localedef (package locales) is needed";
    char native[32];
    snprintf(native, sizeof(native), "%f", 0.5);
    ASSERT_STREQ(native, "0,500000") << "the process locale writes a decimal comma";

    __android_log_print(ANDROID_LOG_DEBUG, "ConsumerIrHal", "spiWaveLen=%f\n", 0.5);
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0].text, "spiWaveLen=0.500000\n");
}

TEST_F(HostLogTest, LongMessagesAreTruncatedLikeThePlatform) {
    const std::string longText(5000, 'x');
    __android_log_print(ANDROID_LOG_ERROR, "t", "%s", longText.c_str());
    ASSERT_EQ(records_.size(), 1u);
    EXPECT_EQ(records_[0].text, std::string(1023, 'x'));
}

TEST_F(HostLogTest, EchoUsesThreadtimeLayoutOneLinePerLine) {
    fflush(stderr);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int saved = dup(STDERR_FILENO);
    dup2(fds[1], STDERR_FILENO);
    hostlog_set_echo(1);
    __android_log_print(ANDROID_LOG_INFO, "ConsumerIrHal", "ConsumerIr Stub: writeValue %d\n  ", 3);
    __android_log_print(ANDROID_LOG_DEBUG, "ConsumerIrHal", "spisNum=%d\n", 3);
    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof(buf))) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);

    // "MM-DD HH:MM:SS.mmm  PID  TID P TAG     : text", one line per line of the message.
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << out;
    const std::vector<std::string> bodies = {"I ConsumerIrHal: ConsumerIr Stub: writeValue 3",
                                             "I ConsumerIrHal:   ", "D ConsumerIrHal: spisNum=3"};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(threadtimeBody(lines[i]), bodies[i]) << lines[i];
    }
}

}  // namespace
