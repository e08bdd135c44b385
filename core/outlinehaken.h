// The outline of a work area is built by the language support, which stands
// above the record store and the command interpreter; these two reach it
// through the builder the language support installs here.
#pragma once

class CKalDoc;

using OutlineAufbauFn = int (*)(CKalDoc* doc, int modus);
// Installs the builder; returns the one before.
OutlineAufbauFn Set_OutlineAufbau(OutlineAufbauFn fn);
// Builds the outline of doc (mode as the builder takes it); 1 (none) while no
// builder is installed.
int Outline_Neubau(CKalDoc* doc, int modus);

// An area opened with a window from this many records on leaves its first
// outline to the idle work (DokOutline::m_refoffen 2), so that its view paints
// first; the idle work repaints the views after that build.
inline constexpr int OUTLINE_LEERLAUF_AB = 20000;
