// Work left for a quiet moment of the event loop (CKalApp::OnIdle): what the tree
// window deferred, the automatic window arrangement, the status line, and the
// per-area idle work (comment rescan, outline refresh, closing of areas flagged
// for closing). Qt-free; shell/qt/leerlauf_qt.h runs it when the loop goes idle.
#pragma once

// 1 at most once a second: when the second of the clock differs from the one seen
// at the previous call and is a multiple of n; else 0.
int Ist_SekundenTakt(int n);

// The idle work of every work area; nothing while a procedure or a -i command file runs.
void Idle_ArbPflege();
