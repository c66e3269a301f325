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

/*
 * Host-only extension of the liblog stand-in: lets tests and tools receive every log record as
 * (priority, tag, text), the text exactly as formatted, before any display processing.
 */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*hostlog_sink_fn)(void* ctx, int prio, const char* tag, const char* text);

/* Installs a sink that receives every record from now on (null removes it). The sink may be
 * called from any thread, and during static destruction at exit, so it must outlive them. */
void hostlog_set_sink(hostlog_sink_fn sink, void* ctx);

/* Turns the threadtime-layout copy of every record on standard error on (default) or off. */
void hostlog_set_echo(int on);

#ifdef __cplusplus
}
#endif
