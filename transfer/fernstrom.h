// A fetch read while it arrives: the transfer thread receives the remote file's
// bytes into a ring of blocks, and the reader on the main thread takes them from
// there as the bytes of the file (LeserQuelle), so the records are built while
// the transfer still runs instead of after it from a temporary file.
//
// The transfer thread touches only its connection and the ring; the reader,
// the messages, the message pump and the store stay on the main thread, which
// joins the thread before the client speaks on the connection again.
#pragma once

#include "fileio/leser.h"
#include "fileio/schreiber.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FernStrom : public LeserQuelle {
  public:
    // 1 MB in all: enough for the two threads to run apart, few pages to touch.
    static constexpr size_t BLOCK = 128 * 1024;
    static constexpr size_t BLOECKE = 8;

    FernStrom();
    FernStrom(const FernStrom&) = delete;
    FernStrom& operator=(const FernStrom&) = delete;

    // ---- The transfer thread ----
    // The next free block (BLOCK bytes); waits while all are full. Null once the
    // reader stopped taking bytes: the transfer ends.
    unsigned char* Frei();
    // The block from Frei holds n bytes now (n may be 0).
    void Gefuellt(size_t n);
    // The transfer's end: ok when every byte came, else the system error of the
    // failure and a text for the message the main thread gives after the join.
    void Ende(bool ok, int fehlerno = 0, std::string text = {});

    // ---- The main thread ----
    // Called by Lies on this thread when the transfer thread reported its clean
    // end and the reader took every byte: the client reads the server's end of
    // the transfer; false (a transfer the server broke off) makes the end a
    // failed read, so the reader never takes a cut file for a whole one.
    std::function<bool()> abschluss;
    // The reader's bytes; waits for the thread with the message pump turning and
    // the cancel request looked at (a cancel stops the stream: -1, ECANCELED).
    int Lies(unsigned char* ziel, int n) override;
    // Takes and drops what is left up to the end: a reader that stopped early
    // leaves a transfer that still ends as the server meant it. -1 when the
    // stream broke or was cancelled.
    int Leeren();
    // The reader takes nothing more: Frei answers null from now on.
    void Stopp();
    // The transfer thread has not reported its end yet.
    bool Laeuft();

    // After the join.
    bool Ok() const { return ende_ && ok_; }              // the transfer reported its clean end
    bool Abgeschlossen() const { return abgeschlossen_; } // abschluss ran
    bool Abgebrochen() const { return abbruch_; }         // the user cancelled
    int Fehlerno() const { return fehlerno_; }
    const std::string& FehlerText() const { return text_; }
    int64_t Empfangen() const { return empfangen_; } // bytes the transfer received

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<unsigned char[]>> bloecke_; // left untouched until filled
    std::vector<size_t> laengen_;
    size_t lesen_ = 0, schreiben_ = 0, voll_ = 0; // ring positions and filled blocks
    size_t lesepos_ = 0;                          // read position in the block at lesen_
    bool ende_ = false, ok_ = false, stopp_ = false, abbruch_ = false;
    bool abgeschlossen_ = false, abschlussok_ = true;
    int fehlerno_ = 0;
    std::string text_;
    int64_t empfangen_ = 0;
};

// What a fetch hands the client to read while it arrives: the client runs the
// reader (verbraucher) on the main thread with the stream its transfer thread
// fills, after it learnt the size (-1 when the server does not tell) and before
// it reads the server's end of the transfer. A client that cannot stream
// leaves gelaufen false and writes the local file as before.
struct FernEmpfang {
    std::function<int(FernStrom&)> verbraucher;
    int64_t groesse = -1;
    bool gelaufen = false;
    int ergebnis = 0; // the reader's result
};

// Runs erzeuger on a thread of its own and the reader of empfang here; the
// reader's early stop drains the rest (a cancel does not), then unterbrechen
// (called on this thread while the transfer thread may still wait on its
// connection) makes it return, and the thread is joined.
void FernStrom_Lauf(FernStrom& strom, FernEmpfang& empfang, const std::function<void(FernStrom&)>& erzeuger,
                    const std::function<void()>& unterbrechen);

// A store written while it goes out: the writer on the main thread puts the
// file's bytes into a ring of blocks (SchreibSenke), and the transfer thread
// sends each filled block, so the transfer runs while the records are written
// instead of after them from a temporary file.
//
// The transfer thread touches only its connection and the ring; the writer,
// the messages, the message pump and the store stay on the main thread, which
// joins the thread before the client speaks on the connection again.
class FernSendeStrom : public SchreibSenke {
  public:
    static constexpr size_t BLOCK = FernStrom::BLOCK;
    static constexpr size_t BLOECKE = FernStrom::BLOECKE;

    FernSendeStrom();
    FernSendeStrom(const FernSendeStrom&) = delete;
    FernSendeStrom& operator=(const FernSendeStrom&) = delete;

    // ---- The main thread ----
    // Takes all n bytes into the ring; waits for a free block with the message
    // pump turning and the cancel request looked at. 0, or the errno value of
    // the transfer's failure (ECANCELED after a cancel): the write stops.
    int Schreib(const void* daten, size_t n) override;
    // Every byte is written: hands over the last block and waits (pumping) until
    // the transfer thread sent all or failed. True when all went out.
    bool Schluss();
    // The writer stopped: the thread sends nothing more and ends.
    void Stopp();
    // The transfer thread has not reported its end yet.
    bool Laeuft();

    // ---- The transfer thread ----
    // The next filled block and its length; waits while none is there. Null at
    // the end of the bytes (Schluss) or once the writer stopped (Stopp).
    const unsigned char* Naechster(size_t& n);
    // The block from Naechster went out: its room is free again.
    void Gesendet();
    // The transfer's end: ok when every byte went out, else the system error of
    // the failure and a text for the message the main thread gives after the join.
    void Ende(bool ok, int fehlerno = 0, std::string text = {});

    // After the join.
    bool Ok() const { return ende_ && ok_ && schluss_ && !stopp_; } // every byte went out
    bool Abgebrochen() const { return abbruch_; }                   // the user cancelled
    bool SendeFehler() const { return sendefehler_; }               // the transfer itself failed
    bool Verweigert() const { return verweigert_; } // Schreib refused bytes: the stream stopped the writer
    int Fehlerno() const { return fehlerno_; }
    const std::string& FehlerText() const { return text_; }
    int64_t Gesendet_Bytes() const { return gesendet_; } // bytes the transfer sent

  private:
    // Waits on the lock until bereit holds, the message pump turning; false
    // once the user cancelled (the stream stops).
    template <class Bedingung> bool Warten(std::unique_lock<std::mutex>& sperre, Bedingung bereit);
    int Nimm(const unsigned char* p, size_t n);

    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::unique_ptr<unsigned char[]>> bloecke_;
    std::vector<size_t> laengen_;
    size_t lesen_ = 0, schreiben_ = 0, voll_ = 0; // ring positions and filled blocks
    size_t schreibpos_ = 0;                       // bytes in the block at schreiben_ not yet handed over
    bool ende_ = false, ok_ = false, stopp_ = false, abbruch_ = false, schluss_ = false;
    bool sendefehler_ = false, verweigert_ = false;
    int fehlerno_ = 0;
    std::string text_;
    int64_t gesendet_ = 0;
};

// What a store hands the client to write while it goes out: the client runs
// the writer (erzeuger) on the main thread into the stream its transfer thread
// sends, once the server is ready for the data. The writer answers 0, or its
// failure, which it reported itself unless the stream caused it.
struct FernSenden {
    std::function<int(FernSendeStrom&)> erzeuger;
    bool gelaufen = false;
    int ergebnis = 0; // the writer's result
};

// Runs sender on a thread of its own and the writer of senden here; the end
// of the bytes is handed over when the writer succeeded, else the stream stops;
// unterbrechen (called on this thread while the transfer thread may still wait
// on its connection) makes it return, and the thread is joined. True when the
// writer succeeded and every byte went out.
bool FernSenden_Lauf(FernSendeStrom& strom, FernSenden& senden,
                     const std::function<void(FernSendeStrom&)>& sender,
                     const std::function<void()>& unterbrechen);
