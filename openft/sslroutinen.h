// Preparation of the crypto library and the machine password of the transfer
// security.
#pragma once

// 0 when ready, non-zero on failure (reported already).
int Init_SSLRoutinen();
