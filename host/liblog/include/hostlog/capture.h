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
