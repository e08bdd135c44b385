// The TLS layer of the transfer clients.
#pragma once

// Initialises the OpenSSL library once per process (libssh and the TLS client
// need it); later calls do nothing.
void Tls_InitOpenSsl();
