// Runs the application's idle work when the event loop goes idle: when the loop
// is about to wait after it handled events, a zero-time timer runs the work once.
// It runs again only after some other event was delivered, so an idle loop
// stays asleep.
#pragma once

#include <functional>

// Installs the hook on the thread's event dispatcher (after the QApplication
// exists). The work defaults to CKalApp::OnIdle; it returns true when it wants
// more idle time, and runs again then with a count one higher.
void Leerlauf_Einrichten(std::function<bool(long)> arbeit = {});
// Removes the hook.
void Leerlauf_Beenden();
