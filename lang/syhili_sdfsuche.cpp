// The SDF word lookup: operand names ("NAME="), values ("=VALUE") and function
// calls ("NAME(") are entered with their mark in the parameters of a command,
// so a word is looked up in the form its place in the command gives it.
#include "lang/syhili_sdfparam.h"

#include <string>

int Syhili_SucheSDF(unsigned char stmtliste, Syhili_Sprache& sprache, int form, const Syhili_WortPuffer* param,
                    std::u16string_view wort, int* laenge, const Syhili_WortEintrag** eintrag,
                    unsigned char auchsprache) {
    const Syhili_WortPuffer* haupt = stmtliste ? sdfstmtliste : &sprache.keywords;
    auto suche = [&](const Syhili_WortPuffer* b, std::u16string_view t) {
        return b && !b->index.empty() ? Syhili_SucheIndex(*b, t, laenge, eintrag) : 0;
    };
    if (form != SDFFORM_WORT) {
        std::u16string text;
        if (form == SDFFORM_WERT) text = u"=";
        text += wort;
        if (form == SDFFORM_NAME) text += u'=';
        if (form == SDFFORM_AUFRUF) text += u'(';
        int k = suche(param, text);
        if (!k && auchsprache) k = suche(haupt, text);
        if (k) {
            --*laenge; // the mark itself is not coloured
            return k;
        }
    }
    if (const int k = suche(param, wort)) return k;
    const int k = suche(haupt, wort);
    // A command name in an operand's place is no command.
    if (k && form != SDFFORM_WORT && k == sprache.commandclass) return 0;
    return k;
}
