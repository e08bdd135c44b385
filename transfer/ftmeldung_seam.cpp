// Stand-in until the transfer message channel is built: the messages go to
// trace category 7 only.
#include "transfer/ftmeldung.h"

#include "core/protokoll.h"

#include <string>

int Ft_MeldungA(const char* text, int) {
    std::u16string breit;
    for (const char* p = text; *p; ++p)
        breit += static_cast<char16_t>(static_cast<unsigned char>(*p));
    Trace_FtText(breit, 7);
    return 1;
}
