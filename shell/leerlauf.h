// Work left for a quiet moment of the event loop (CKalApp::OnIdle): what the tree
// window deferred, the automatic window arrangement, the status line, and the
// per-area idle work (comment rescan, outline refresh, closing of areas flagged
// for closing). Qt-free; shell/qt/leerlauf_qt.h runs it when the loop goes idle.
#pragma once

#include <functional>

// A change of the tree window deferred to idle time: the tree control, its item
// and, for a hit, the node the item stands for. Pending while item is set.
struct TreeAufschub {
    void* baum = nullptr;
    void* item = nullptr;
    void* knoten = nullptr;
};
constexpr int TREETREFFER_ANZ = 3; // the drive, transfer-profile and MY-profile trees

extern TreeAufschub treenachlist;                 // item that gets a placeholder child
extern TreeAufschub treeaufklapp;                 // item to expand
extern TreeAufschub treetreffer[TREETREFFER_ANZ]; // per tree: item to bring to the top

// How the tree window carries the deferred changes out; it installs them with
// its trees. A change whose action is missing is dropped.
struct TreeLeerlauf {
    std::function<void(const TreeAufschub&)> nachlisten; // placeholder child, collapsed, repainted
    std::function<void(const TreeAufschub&)> aufklappen;
    std::function<void(int baum, const TreeAufschub&)> treffer; // scrolled to the top, node made current
};
extern TreeLeerlauf treeleerlauf;

// 1 at most once a second: when the second of the clock differs from the one seen
// at the previous call and is a multiple of n; else 0.
int Ist_SekundenTakt(int n);

// The idle work of every work area; nothing while a procedure or a -i command file runs.
void Idle_ArbPflege();
