// Work that waits for the end of the program's start-up (InitInstance), such as
// the sockets that other programs talk to.
#pragma once

#include <functional>

class QObject;
class QTimer;

// Runs tat once the start-up is done, looked for on a timer of eigner from the
// event loop. timer holds that timer (made on the first call); a further call
// waits anew for the same work.
void Nach_Start(QObject* eigner, QTimer*& timer, std::function<void()> tat);
