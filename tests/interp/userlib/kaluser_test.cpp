// A user-function library for the RUN tests, built against the interface header
// like any user's library.
#include "interp/userfunktion.h"

#include <cstring>

namespace {
int aufrufe = 0;

void Setze(char16_t* ziel, const char16_t* text) {
    while ((*ziel++ = *text++) != 0) {
    }
}
} // namespace

extern "C" {

// Adds 1 to every integer, appends "!" to every text and asks for all to be
// written back; leaves a message when the first text is "msg" (in either case).
__attribute__((visibility("default"))) int32_t Kal_Plus(UserDllInfo* info, UserDllParam** param) {
    ++aufrufe;
    for (int i = 0; i < USERDLL_PARAMANZ && param[i]; ++i) {
        UserDllParam* p = param[i];
        if (p->art == u'I') {
            p->wert += 1;
            p->auslaenge = 8;
        } else {
            p->text[p->inlaenge] = u'!';
            p->text[p->inlaenge + 1] = 0;
            p->auslaenge = p->inlaenge + 1;
        }
    }
    if (param[0] && param[0]->art == u'S' &&
        (std::memcmp(param[0]->text, u"msg!", 8) == 0 || std::memcmp(param[0]->text, u"MSG!", 8) == 0))
        Setze(info->meldung, u"Hinweis");
    return 0;
}

// Describes what it was given in the first text parameter: version, code kind and
// name, and per parameter kind, reference flag, number, input length and output length.
__attribute__((visibility("default"))) int32_t Kal_Zeige(UserDllInfo* info, UserDllParam** param) {
    char16_t puf[512];
    int n = 0;
    auto add = [&](const char16_t* t) {
        while (*t && n < 500)
            puf[n++] = *t++;
    };
    auto zahl = [&](long long z) {
        char s[32];
        int k = 0;
        if (z < 0) {
            puf[n++] = u'-';
            z = -z;
        }
        do {
            s[k++] = static_cast<char>('0' + z % 10);
            z /= 10;
        } while (z);
        while (k)
            puf[n++] = static_cast<char16_t>(s[--k]);
    };
    zahl(info->version);
    puf[n++] = info->codeart;
    add(info->codename);
    int i = 0;
    for (; i < USERDLL_PARAMANZ && param[i]; ++i) {
        puf[n++] = u' ';
        puf[n++] = param[i]->art;
        puf[n++] = param[i]->referenz;
        zahl(param[i]->varnr);
        puf[n++] = u'/';
        zahl(param[i]->inlaenge);
        puf[n++] = u'/';
        zahl(param[i]->auslaenge);
    }
    puf[n] = 0;
    Setze(info->meldung, puf);
    return 0;
}

// Fails with 5 and no message, after asking for everything to be written back.
__attribute__((visibility("default"))) int32_t Kal_Fehler(UserDllInfo*, UserDllParam** param) {
    for (int i = 0; i < USERDLL_PARAMANZ && param[i]; ++i) {
        param[i]->wert = 77;
        param[i]->auslaenge = param[i]->art == u'I' ? 8 : 0;
    }
    return 5;
}

// Fails with -3 and a message.
__attribute__((visibility("default"))) int32_t Kal_FehlerText(UserDllInfo* info, UserDllParam**) {
    Setze(info->meldung, u"kaputt");
    return -3;
}

// Claims a text far longer than its buffer: the caller must not read past it.
__attribute__((visibility("default"))) int32_t Kal_ZuLang(UserDllInfo*, UserDllParam** param) {
    if (param[0]) param[0]->auslaenge = 0x7fffffff;
    return 0;
}

// How often Kal_Plus ran (a second load of the same library would start again at 0).
__attribute__((visibility("default"))) int32_t Kal_Aufrufe(UserDllInfo*, UserDllParam** param) {
    if (param[0]) {
        param[0]->wert = aufrufe;
        param[0]->auslaenge = 8;
    }
    return 0;
}
}
