// Preparation of the crypto library and the machine password of the transfer
// security.
#pragma once

#include <string>
#include <string_view>

// 0 when ready, non-zero on failure (reported already).
int Init_SSLRoutinen();
// Releases the own key; 0 (the library is linked, nothing to unload).
int Exit_SSLRoutinen();
// The key directories of settings levels 2 (standard), 3 (program) and 1
// (private; may be empty). Each text ends with its separator when not empty.
void FtNeu_SetPfade(std::u16string_view standard, std::u16string_view programm, std::u16string_view privat);
// The key directory of a settings level: 1 private (standard when empty),
// 3 program, else standard. UTF-8, ends with "/" when not empty.
std::string FtNeu_SchluesselPfad(int ebene);

// The machine password: 32 NUL-free bytes and a NUL, built once per run from
// the machine's identity; its first 16 bytes key the private key file.
extern unsigned char ftmaschpasswort[33];
// Builds the password for a machine string (SHA-256, zero bytes replaced by
// their position + 1). 0 on success.
int FtNeu_PasswortAusText(std::string_view maschine, unsigned char passwort[33]);
// The machine string of this computer (never traced).
std::string FtNeu_MaschinenText();
