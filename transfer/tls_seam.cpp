// Stand-in for the TLS layer until it is built: only the library start.
#include "transfer/tls.h"

#include <openssl/ssl.h>

void Tls_InitOpenSsl() {
    static const bool fertig = OPENSSL_init_ssl(0, nullptr) == 1;
    (void)fertig;
}
