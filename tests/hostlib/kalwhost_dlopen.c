/* The host library as a C host sees it: loaded with dlopen by its soname (no link
 * against it), it connects to an editor started with -Embedding=NAME on Qt's
 * offscreen platform and drives it through a few commands, then ends it.
 * Usage: kalwhost_dlopen BUILD-FOLDER (the folder of kalw and libkalwhost.so.1).
 * Exit 0 when every check held; the failed checks are printed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <ftw.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

typedef int (*abi_fn)(void);
typedef int (*connect_fn)(const char*, int);
typedef int (*exec_fn)(int, int, const char*, char**);
typedef void (*free_fn)(char*);
typedef int (*close_fn)(int);

static int fehler = 0;

#define PRUEFE(bedingung)                                                                                    \
    do {                                                                                                     \
        if (!(bedingung)) {                                                                                  \
            fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #bedingung);                    \
            fehler = 1;                                                                                      \
        }                                                                                                    \
    } while (0)

static int loesche(const char* pfad, const struct stat* st, int art, struct FTW* ftw) {
    (void)st;
    (void)art;
    (void)ftw;
    return remove(pfad);
}

/* Milliseconds of a monotonic clock: the hang guards of the waits. */
static long long jetzt_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

/* Waits up to ms for the editor to end; 1 when it did. */
static int warte_ende(pid_t pid, long long ms, int* status) {
    const long long ende = jetzt_ms() + ms;
    for (;;) {
        const pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid) return 1;
        if (r < 0 || jetzt_ms() >= ende) return 0;
        const struct timespec schritt = {0, 20 * 1000 * 1000};
        nanosleep(&schritt, NULL);
    }
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s BUILD-FOLDER\n", argv[0]);
        return 2;
    }
    char lib[4096], kalw[4096], name[64], verz[] = "/tmp/kalwhost_dlopen.XXXXXX";
    snprintf(lib, sizeof lib, "%s/libkalwhost.so.1", argv[1]);
    snprintf(kalw, sizeof kalw, "%s/kalw", argv[1]);
    snprintf(name, sizeof name, "dlopen-%ld", (long)getpid());

    void* h = dlopen(lib, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        fprintf(stderr, "dlopen: %s\n", dlerror());
        return 1;
    }
    const abi_fn abi = (abi_fn)dlsym(h, "kalwhost_abi_version");
    const connect_fn verbinde = (connect_fn)dlsym(h, "kalwhost_connect");
    const exec_fn ausf = (exec_fn)dlsym(h, "kalwhost_exec");
    const free_fn frei = (free_fn)dlsym(h, "kalwhost_free");
    const close_fn schliesse = (close_fn)dlsym(h, "kalwhost_close");
    if (!abi || !verbinde || !ausf || !frei || !schliesse) {
        fprintf(stderr, "a symbol is missing\n");
        return 1;
    }
    PRUEFE(abi() == 1);
    PRUEFE(verbinde("../x", 0) == -EINVAL);

    /* A home of its own for the editor: settings, runtime folder (0700), temporary files. */
    if (!mkdtemp(verz)) return 1;
    const char* unter[] = {"home", "cfg", "state", "run", "tmp"};
    const char* var[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "TMPDIR"};
    for (int i = 0; i < 5; ++i) {
        char p[4200];
        snprintf(p, sizeof p, "%s/%s", verz, unter[i]);
        mkdir(p, 0700);
        setenv(var[i], p, 1);
    }
    unsetenv("TMP");
    unsetenv("TEMP");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    PRUEFE(verbinde(name, 0) == -ETIMEDOUT); /* nobody listens yet */

    char option[128];
    snprintf(option, sizeof option, "-Embedding=%s", name);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(kalw, kalw, option, (char*)NULL);
        _exit(127);
    }
    const int k = verbinde(name, 60000);
    PRUEFE(k >= 0);
    if (k >= 0) {
        char* text = NULL;
        PRUEFE(ausf(k, 2000, "host 1.0", &text) == 0);
        frei(text);
        /* A file of three lines into the host's area, then line 1 marked with kind 0 and a note. */
        char datei[4200];
        snprintf(datei, sizeof datei, "%s/home/drei.txt", verz);
        FILE* f = fopen(datei, "w");
        PRUEFE(f != NULL);
        if (f) {
            fputs("eins\nzwei\ndrei\n", f);
            fclose(f);
        }
        PRUEFE(ausf(k, 1001, datei, &text) == 0);
        frei(text);
        PRUEFE(ausf(k, 1011,
                    "1\x1A"
                    "0\x1A"
                    "Notiz \xC3\xA4",
                    &text) == 0);
        PRUEFE(text == NULL);
        frei(text);
        PRUEFE(ausf(k, 2002, NULL, &text) == 0);
        /* The host's own marks are not echoed to it (MARK runs as a plug-in call),
           so the marker queue is still empty. */
        PRUEFE(text == NULL);
        frei(text);
        PRUEFE(ausf(k, 2001, NULL, &text) == 0);
        frei(text);
        PRUEFE(ausf(k, 1011, "\xC3(", &text) == -EINVAL); /* invalid UTF-8 is not sent */
        PRUEFE(text == NULL);
        PRUEFE(ausf(k + 1000, 2002, NULL, &text) == -EBADF);
        PRUEFE(ausf(k, 1004, NULL, &text) == 0);
        frei(text);
        PRUEFE(schliesse(k) == 0);
        PRUEFE(schliesse(k) == -EBADF);
    }
    int status = 0;
    /* 1004 closes the editor as the user's close does; nothing is modified, so it
       asks nothing and ends by itself with exit code 0. The wait is a hang guard. */
    if (!warte_ende(pid, 120000, &status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        fprintf(stderr, "the editor did not end after 1004\n");
        fehler = 1;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "the editor ended with status %d after 1004\n", status);
        fehler = 1;
    }
    nftw(verz, loesche, 16, FTW_DEPTH | FTW_PHYS);
    dlclose(h);
    return fehler;
}
