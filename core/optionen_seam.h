// Settings of the main options that the interpreter's helpers read, declared in
// the least form until the options are in the tree (stand-ins in optionen_seam.cpp).
#pragma once

extern char16_t* commentar;         // comment character ("SingleChars"/"Commentar", default ';')
extern unsigned char markcolumnall; // "MarkColumnAll": keys leave the mark column alone (0)
