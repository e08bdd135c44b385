/* libkalwhost.so.1: how an IDE host drives a running KALW editor.
 *
 * The editor is started as "kalw -Embedding=NAME" and listens on a socket of this
 * user for one host at a time. On connect it opens a new empty work area for the
 * host; the commands act on that area. A command is a number (1001-2003) with a
 * text argument, whose fields are separated by the character 0x1A; its answer is
 * a status and a text, or the null result (no text at all, which is not the same
 * as an empty text). The event queues (2000-2003) come back as their events, each
 * followed by two 0x1A; the fields of an event are joined by 0x1A, a 0x1A inside a
 * field travels as 0x1B 0x1C and a 0x1B as 0x1B 0x1D.
 *
 * All texts are UTF-8. The functions never throw; errors are negative errno values.
 * A handle serves one thread at a time; different handles are independent.
 */
#ifndef KALWHOST_H
#define KALWHOST_H

#define KALWHOST_ABI_VERSION 1

#if defined(KALWHOST_BUILD)
#define KALWHOST_API __attribute__((visibility("default")))
#else
#define KALWHOST_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The ABI version of the loaded library; compare it with KALWHOST_ABI_VERSION. */
KALWHOST_API int kalwhost_abi_version(void);

/* Connects to the editor started with -Embedding=name. name: 1 to 64 characters
 * of A-Z a-z 0-9 . _ - not starting with "." (else -EINVAL). Waits up to
 * timeout_ms milliseconds (0: one attempt) for the editor's socket to appear in
 * the user's runtime folder ($XDG_RUNTIME_DIR/kalw, else the private temporary
 * folder kalw-UID under $TMP, $TEMP, $TMPDIR or /tmp). An editor running as
 * another user is refused (-EPERM). Returns a handle >= 0, or -errno (-ETIMEDOUT
 * when no editor listened in time). An editor that already serves another host
 * closes the connection at once: the first kalwhost_exec then fails. */
KALWHOST_API int kalwhost_connect(const char* name, int timeout_ms);

/* Runs command id with the argument (NULL: empty) and waits for its answer; a
 * command that opens a dialog of the editor answers once the dialog is closed.
 * Returns 0 (done) or 1 (the editor does not know the id), with *result_utf8
 * NULL for the null result, else a text allocated by the library, to be given
 * back with kalwhost_free (a character U+0000 in it ends the C string early;
 * text the editor sent that is not valid UTF-16 arrives as U+FFFD).
 * Returns -errno when nothing was run or the answer is lost: -EINVAL for a bad
 * argument (invalid UTF-8, result_utf8 NULL), -E2BIG for an argument over the
 * frame limit (1 MiB of UTF-16), -EBADF for an unknown handle, -EPROTO for an
 * answer that breaks the protocol, -ECONNRESET or another errno when the
 * connection broke (the handle is then of no further use but to close it). */
KALWHOST_API int kalwhost_exec(int handle, int id, const char* argument_utf8, char** result_utf8);

/* Frees a text of kalwhost_exec; NULL is allowed. */
KALWHOST_API void kalwhost_free(char* text);

/* Ends the connection (the editor leaves its embedding mode; its areas stay) and
 * frees the handle. 0, or -EBADF for an unknown handle. */
KALWHOST_API int kalwhost_close(int handle);

#ifdef __cplusplus
}
#endif

#endif
