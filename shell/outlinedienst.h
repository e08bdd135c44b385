// The work-area tree's outline answered by the editor: going to an entry's
// record, rebuilding, the tooltip, marking an SDF structure and asking for the
// references of a label. Installed with the tree dispatcher at start-up.
#pragma once

#include <functional>

class CDriveData;
class CEigTree;
class CKalDoc;

// Installs the answers (Set_OutlineBaum) and the tree port of the outline
// builder over baum; arbknoten gives an area's item in baum (null: none, the
// build then only parses).
void Outline_DienstAnmelden(CEigTree& baum, std::function<CDriveData*(CKalDoc*)> arbknoten);
