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

#pragma once

namespace zk::bench {

// Registers the check/... rows (zkir check against one zkir send process per signal) and the
// check/memory/... rows; false (with a message on stderr) when their files cannot be written.
bool registerCheckRows();
// Whether a zkir run of those rows failed.
bool checkRowsFailed();

}  // namespace zk::bench
