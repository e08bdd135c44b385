// Stand-in for the transfer security's preparation until it is built: the TLS
// layer needs nothing of it.
#include "openft/sslroutinen.h"

int Init_SSLRoutinen() {
    return 0;
}
