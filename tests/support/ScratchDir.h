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

// A folder of its own for the files one test writes and reads, removed with what it holds; and
// a file read whole.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace zk::zkir {

// The whole of a file; empty when it cannot be read.
inline std::string readFile(const std::string& p) {
    std::string data;
    FILE* f = fopen(p.c_str(), "rb");
    if (f == nullptr) return data;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof(buf), f)) > 0;) data.append(buf, n);
    fclose(f);
    return data;
}

class ScratchDir {
  public:
    ScratchDir() {
        char dir[] = "/tmp/zkir_test_XXXXXX";
        if (mkdtemp(dir) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        dir_ = dir;
    }
    // Removes what path() named, newest first (a folder after the files in it).
    ~ScratchDir() {
        for (auto f = files_.rbegin(); f != files_.rend(); ++f) {
            if (unlink(f->c_str()) != 0) rmdir(f->c_str());
        }
        rmdir(dir_.c_str());
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& dir() const { return dir_; }
    // A path in the folder (a file, or a folder the caller makes), removed at the end.
    std::string path(const std::string& name) {
        files_.push_back(dir_ + "/" + name);
        return files_.back();
    }
    // A file in the folder holding content.
    std::string file(const std::string& name, const std::string& content) {
        const std::string p = path(name);
        FILE* f = fopen(p.c_str(), "wb");
        if (f == nullptr) {
            ADD_FAILURE() << "cannot write " << p;
            return p;
        }
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
        return p;
    }

    // A folder in the folder ("a", then "a/b"), removed at the end.
    std::string subdir(const std::string& name) {
        const std::string p = path(name);
        if (mkdir(p.c_str(), 0755) != 0) ADD_FAILURE() << "cannot make " << p;
        return p;
    }
    // A symbolic link in the folder to target, removed at the end.
    std::string link(const std::string& name, const std::string& target) {
        const std::string p = path(name);
        if (symlink(target.c_str(), p.c_str()) != 0) ADD_FAILURE() << "cannot link " << p;
        return p;
    }

  private:
    std::string dir_;
    std::vector<std::string> files_;
};

}  // namespace zk::zkir
