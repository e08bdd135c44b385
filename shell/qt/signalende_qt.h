// The main loop's side of the end on a signal: a notifier on the pipe that the
// signal handler writes into (platform/signalende.h) runs Signal_Pruefen.
#pragma once

class QObject;

// Watches the pipe of the caught signals (catching them now if the start-up did
// not); the notifier belongs to eltern.
void Signal_QtEinrichten(QObject* eltern);
