// Syntax highlighting: language definitions and their settings.
#pragma once

// Reads (1) or writes (2) the highlighting switches of settings section "Syntax".
int Syhili_Einstellungen(int modus);
