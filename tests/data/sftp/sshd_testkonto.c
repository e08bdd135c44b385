/* Preloaded into the test sshd only: answers the account lookups for one test
   user (name, home and password from the environment) so that password logon
   works without touching the machine's accounts. Everything else goes on to
   the C library. */
#define _GNU_SOURCE
#include <crypt.h>
#include <dlfcn.h>
#include <pwd.h>
#include <shadow.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static struct passwd konto;
static struct spwd schatten;

static int Testkonto(const char* name) {
    const char* u = getenv("KALWTEST_USER");
    return name && u && strcmp(name, u) == 0;
}

struct passwd* getpwnam(const char* name) {
    static struct passwd* (*weiter)(const char*);
    if (!Testkonto(name)) {
        if (!weiter) weiter = (struct passwd * (*)(const char*)) dlsym(RTLD_NEXT, "getpwnam");
        return weiter(name);
    }
    konto.pw_name = (char*)name;
    konto.pw_passwd = (char*)"x";
    konto.pw_uid = getuid();
    konto.pw_gid = getgid();
    konto.pw_gecos = (char*)"";
    konto.pw_dir = getenv("KALWTEST_HOME");
    konto.pw_shell = (char*)"/bin/sh";
    return &konto;
}

struct spwd* getspnam(const char* name) {
    static struct spwd* (*weiter)(const char*);
    if (!Testkonto(name)) {
        if (!weiter) weiter = (struct spwd * (*)(const char*)) dlsym(RTLD_NEXT, "getspnam");
        return weiter(name);
    }
    schatten.sp_namp = (char*)name;
    /* A copy: crypt's own buffer is overwritten by sshd's check with the offered password. */
    static char hash[256];
    const char* h = crypt(getenv("KALWTEST_PW"), "$6$kalwtest$");
    strncpy(hash, h ? h : "*", sizeof hash - 1);
    schatten.sp_pwdp = hash;
    schatten.sp_lstchg = -1;
    schatten.sp_min = -1;
    schatten.sp_max = -1;
    schatten.sp_warn = -1;
    schatten.sp_inact = -1;
    schatten.sp_expire = -1;
    schatten.sp_flag = 0;
    return &schatten;
}
