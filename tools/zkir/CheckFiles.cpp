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

#include "CheckFiles.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

namespace zk::zkir {

PathWalk::PathWalk(std::vector<std::string> paths) : paths_(std::move(paths)) {}

namespace {

std::string joinPath(const std::string& dir, const std::string& name) {
    return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// A directory's entries in the byte order of their names, each with its type where the
// directory tells it (DT_UNKNOWN where it does not: lstat tells it then).
bool listDirectory(const std::string& path,
                   std::vector<std::pair<std::string, unsigned char>>* entries, std::string* error) {
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) {
        *error = "cannot read directory '" + path + "': " + strerror(errno);
        return false;
    }
    entries->clear();
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") entries->emplace_back(name, e->d_type);
    }
    closedir(dir);
    std::sort(entries->begin(), entries->end());
    return true;
}

}  // namespace

bool PathWalk::next(std::string* path, FileKind* kind, std::string* error) {
    for (;;) {
        std::string p;
        bool given = false;
        unsigned char type = DT_UNKNOWN;
        if (!stack_.empty()) {
            Directory& d = stack_.back();
            if (d.next == d.entries.size()) {
                stack_.pop_back();
                continue;
            }
            p = joinPath(d.path, d.entries[d.next].first);
            type = d.entries[d.next++].second;
        } else if (nextPath_ < paths_.size()) {
            p = paths_[nextPath_++];
            given = true;
        } else {
            return false;
        }
        // A path given is followed; what a directory holds is not.
        mode_t mode = 0;
        if (type == DT_REG || type == DT_LNK || type == DT_DIR) {
            mode = type == DT_REG ? S_IFREG : type == DT_LNK ? S_IFLNK : S_IFDIR;
        } else {
            struct stat st;
            if ((given ? stat(p.c_str(), &st) : lstat(p.c_str(), &st)) != 0) {
                *path = p;
                *kind = FileKind::Unreadable;
                *error = "cannot read '" + p + "': " + strerror(errno);
                return true;
            }
            mode = st.st_mode;
        }
        *path = p;
        if (S_ISDIR(mode)) {
            Directory d;
            d.path = p;
            if (!listDirectory(p, &d.entries, error)) {
                *kind = FileKind::Unreadable;
                return true;
            }
            stack_.push_back(std::move(d));
            continue;
        }
        if (S_ISLNK(mode)) {
            *kind = FileKind::NotFollowed;
        } else if (!given && !S_ISREG(mode)) {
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
    // A file named "-" is a file here, not standard input.
    if (!readInput(path == "-" ? "./-" : path, &text, &file->error)) {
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
    if (read->warnings.empty()) return;
    std::unordered_set<std::string> refusals;
    for (const Signal& s : read->signals) refusals.insert(s.refusal);
    for (std::string& w : read->warnings) {
        if (refusals.count(w) == 0) file->warnings.push_back(std::move(w));
    }
}

}  // namespace zk::zkir
