// The message pump that keeps the window alive during long work.
#pragma once

// Mode 0 drains the message queue and runs the idle work once; mode 1 the same
// and then waits for the next message; mode 2 only runs the idle work; mode 3
// only tests whether keyboard input waits (1 when it does); other modes do nothing.
int Msg_Pump(int modus);
