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

// The files under zkir check's paths: found in a fixed order, read and their format told. A file
// may be read more than once: by a later job of it on another worker, and on a terminal by the
// count of signals for the progress line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CheckReport.h"
#include "Formats.h"

namespace zk::zkir {

// Walks the paths, depth first, a directory's entries in the byte order of their names; symbolic
// links and other files that are not regular met in a directory are named, not read (a path
// given is read whatever it is).
class PathWalk {
  public:
    explicit PathWalk(std::vector<std::string> paths);
    // The next file found: its path and kind (Signals for a file to read, Unreadable with
    // *error for a directory that could not be listed); false after the last.
    bool next(std::string* path, FileKind* kind, std::string* error);

  private:
    struct Directory {
        std::string path;
        std::vector<std::pair<std::string, unsigned char>> entries;  // name, d_type
        size_t next = 0;
    };
    std::vector<std::string> paths_;
    size_t nextPath_ = 0;
    std::vector<Directory> stack_;
};

// Reads one file found by the walk and tells its format (format: --format's, else by content):
// *file gets its kind, format, signal count and warnings, *read its signals.
void readCheckedFile(const std::string& path, const ReaderRow* format, CheckedFile* file,
                     ReadResult* read);

}  // namespace zk::zkir
