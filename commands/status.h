// STATUS: listings of variables and procedure state in the output protocol.
#pragma once

class CKalDoc;
class CKalView;

// For each letter of text (F, I, L, S, P) one listing; ends with "End of status-listing".
int Kdo_Status(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge);
