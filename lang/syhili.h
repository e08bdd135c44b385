// Syntax highlighting: what other subsystems call.
#pragma once

class CKalDoc;

// Chooses the highlighting language of doc again for its current contents
// (by extension or content).
void Syhili_AutoDetect(CKalDoc* doc);
