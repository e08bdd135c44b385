// What RENUMBER offers other commands.
#pragma once

class CKalDoc;

// Unlinks and frees every record of the area that carries no text (negative
// length: placeholders of the views). Returns 1 when one was removed, else 0.
int Loesche_LeerSaetze(CKalDoc* doc);
