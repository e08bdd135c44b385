#include "transfer/fernstrom.h"

#include "core/kalglobals.h"
#include "transfer/ftmeldung.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {
// How long the reader waits for bytes before it turns the message pump.
constexpr auto PUMPTAKT = std::chrono::milliseconds(100);
} // namespace

FernStrom::FernStrom() : bloecke_(BLOECKE), laengen_(BLOECKE, 0) {
    for (auto& b : bloecke_)
        b.reset(new unsigned char[BLOCK]);
}

unsigned char* FernStrom::Frei() {
    std::unique_lock<std::mutex> sperre(m_);
    cv_.wait(sperre, [this] { return voll_ < BLOECKE || stopp_; });
    return stopp_ ? nullptr : bloecke_[schreiben_].get();
}

void FernStrom::Gefuellt(size_t n) {
    if (n == 0) return;
    std::lock_guard<std::mutex> sperre(m_);
    laengen_[schreiben_] = n;
    schreiben_ = (schreiben_ + 1) % BLOECKE;
    ++voll_;
    empfangen_ += static_cast<int64_t>(n);
    cv_.notify_all();
}

void FernStrom::Ende(bool ok, int fehlerno, std::string text) {
    std::lock_guard<std::mutex> sperre(m_);
    ende_ = true;
    ok_ = ok;
    fehlerno_ = fehlerno;
    text_ = std::move(text);
    cv_.notify_all();
}

void FernStrom::Stopp() {
    std::lock_guard<std::mutex> sperre(m_);
    stopp_ = true;
    cv_.notify_all();
}

int FernStrom::Lies(unsigned char* ziel, int n) {
    std::unique_lock<std::mutex> sperre(m_);
    while (voll_ == 0) {
        if (stopp_) {
            errno = ECANCELED;
            return -1;
        }
        if (ende_) {
            if (!ok_) {
                errno = fehlerno_ ? fehlerno_ : EIO;
                return -1;
            }
            // Every byte is here: the server's word on the transfer decides.
            if (!abgeschlossen_) {
                abgeschlossen_ = true;
                sperre.unlock();
                const bool ok = !abschluss || abschluss();
                sperre.lock();
                abschlussok_ = ok;
            }
            if (!abschlussok_) {
                errno = EIO;
                return -1;
            }
            return 0;
        }
        if (!cv_.wait_for(sperre, PUMPTAKT, [this] { return voll_ > 0 || ende_; })) {
            sperre.unlock();
            Ft_MsgPump(0);
            sperre.lock();
        }
        if (fernabbruch && !stopp_) {
            abbruch_ = stopp_ = true;
            cv_.notify_all();
        }
    }
    int da = 0;
    while (da < n && voll_ > 0) {
        const unsigned char* von = bloecke_[lesen_].get() + lesepos_;
        const size_t k = std::min(static_cast<size_t>(n - da), laengen_[lesen_] - lesepos_);
        // The transfer thread does not touch a filled block: the copy needs no lock.
        sperre.unlock();
        std::memcpy(ziel + da, von, k);
        sperre.lock();
        da += static_cast<int>(k);
        lesepos_ += k;
        if (lesepos_ == laengen_[lesen_]) {
            lesepos_ = 0;
            lesen_ = (lesen_ + 1) % BLOECKE;
            --voll_;
            cv_.notify_all();
        }
    }
    return da;
}

bool FernStrom::Laeuft() {
    std::lock_guard<std::mutex> sperre(m_);
    return !ende_;
}

int FernStrom::Leeren() {
    unsigned char weg[4096]; // mostly the reader took all: nothing is left to drop
    int r;
    while ((r = Lies(weg, static_cast<int>(sizeof weg))) > 0) {
    }
    return r;
}

void FernStrom_Lauf(FernStrom& strom, FernEmpfang& empfang, const std::function<void(FernStrom&)>& erzeuger,
                    const std::function<void()>& unterbrechen) {
    strom.groesse = std::max<int64_t>(0, empfang.groesse);
    std::thread faden([&strom, &erzeuger] {
        try {
            erzeuger(strom);
        } catch (...) {
            strom.Ende(false, ENOMEM); // no memory for a message text: the transfer fails
        }
    });
    empfang.gelaufen = true;
    // The thread is joined however the reader ends, an exception included.
    const auto ende = [&] {
        strom.Stopp();
        // A transfer thread still waiting on its connection is woken by its end.
        if (strom.Laeuft()) unterbrechen();
        faden.join();
    };
    try {
        empfang.ergebnis = empfang.verbraucher(strom);
        if (!strom.Abgebrochen()) strom.Leeren();
    } catch (...) {
        ende();
        throw;
    }
    ende();
}

FernSendeStrom::FernSendeStrom() : bloecke_(BLOECKE), laengen_(BLOECKE, 0) {
    for (auto& b : bloecke_)
        b.reset(new unsigned char[BLOCK]);
}

template <class Bedingung>
bool FernSendeStrom::Warten(std::unique_lock<std::mutex>& sperre, Bedingung bereit) {
    for (;;) {
        if (fernabbruch && !stopp_) {
            abbruch_ = stopp_ = true;
            cv_.notify_all();
        }
        if (abbruch_) return false;
        if (bereit()) return true;
        if (!cv_.wait_for(sperre, PUMPTAKT, bereit)) {
            sperre.unlock();
            Ft_MsgPump(0);
            sperre.lock();
        }
    }
}

int FernSendeStrom::Schreib(const void* daten, size_t n) {
    const int rc = Nimm(static_cast<const unsigned char*>(daten), n);
    if (rc) verweigert_ = true;
    return rc;
}

int FernSendeStrom::Nimm(const unsigned char* p, size_t n) {
    std::unique_lock<std::mutex> sperre(m_);
    while (n > 0) {
        if (!Warten(sperre, [this] { return voll_ < BLOECKE || ende_ || stopp_; })) return ECANCELED;
        if (stopp_) return ECANCELED;
        // The transfer ended before it had all bytes: it failed.
        if (ende_) return fehlerno_ ? fehlerno_ : EIO;
        // The block at schreiben_ is not filled: the transfer thread does not
        // touch it, and the copy needs no lock.
        unsigned char* ziel = bloecke_[schreiben_].get() + schreibpos_;
        const size_t k = std::min(n, BLOCK - schreibpos_);
        sperre.unlock();
        std::memcpy(ziel, p, k);
        sperre.lock();
        p += k;
        n -= k;
        schreibpos_ += k;
        if (schreibpos_ == BLOCK) {
            laengen_[schreiben_] = BLOCK;
            schreiben_ = (schreiben_ + 1) % BLOECKE;
            schreibpos_ = 0;
            ++voll_;
            cv_.notify_all();
        }
    }
    // A cancel is seen at every call, even when the ring never fills.
    if (fernabbruch && !stopp_) {
        abbruch_ = stopp_ = true;
        cv_.notify_all();
        return ECANCELED;
    }
    return 0;
}

bool FernSendeStrom::Schluss() {
    std::unique_lock<std::mutex> sperre(m_);
    if (stopp_) return false;
    if (schreibpos_ > 0) {
        // Written into while the ring had room: the block is free to hand over.
        laengen_[schreiben_] = schreibpos_;
        schreiben_ = (schreiben_ + 1) % BLOECKE;
        schreibpos_ = 0;
        ++voll_;
    }
    schluss_ = true;
    cv_.notify_all();
    if (!Warten(sperre, [this] { return ende_; })) return false;
    return ok_;
}

void FernSendeStrom::Stopp() {
    std::lock_guard<std::mutex> sperre(m_);
    stopp_ = true;
    cv_.notify_all();
}

bool FernSendeStrom::Laeuft() {
    std::lock_guard<std::mutex> sperre(m_);
    return !ende_;
}

const unsigned char* FernSendeStrom::Naechster(size_t& n) {
    std::unique_lock<std::mutex> sperre(m_);
    cv_.wait(sperre, [this] { return voll_ > 0 || stopp_ || schluss_; });
    n = 0;
    if (stopp_ || voll_ == 0) return nullptr;
    n = laengen_[lesen_];
    return bloecke_[lesen_].get();
}

void FernSendeStrom::Gesendet() {
    std::lock_guard<std::mutex> sperre(m_);
    gesendet_ += static_cast<int64_t>(laengen_[lesen_]);
    lesen_ = (lesen_ + 1) % BLOECKE;
    --voll_;
    cv_.notify_all();
}

void FernSendeStrom::Ende(bool ok, int fehlerno, std::string text) {
    std::lock_guard<std::mutex> sperre(m_);
    ende_ = true;
    // The end of the bytes is an end only after the writer handed it over.
    ok_ = ok && schluss_ && !stopp_;
    sendefehler_ = !ok;
    fehlerno_ = ok_ ? 0 : fehlerno ? fehlerno : stopp_ ? ECANCELED : EIO;
    text_ = std::move(text);
    cv_.notify_all();
}

bool FernSenden_Lauf(FernSendeStrom& strom, FernSenden& senden,
                     const std::function<void(FernSendeStrom&)>& sender,
                     const std::function<void()>& unterbrechen) {
    std::thread faden([&strom, &sender] {
        try {
            sender(strom);
        } catch (...) {
            strom.Ende(false, ENOMEM);
        }
    });
    senden.gelaufen = true;
    // The thread is joined however the writer ends, an exception included.
    const auto ende = [&] {
        strom.Stopp();
        if (strom.Laeuft()) unterbrechen();
        faden.join();
    };
    bool ok = false;
    try {
        senden.ergebnis = senden.erzeuger(strom);
        ok = senden.ergebnis == 0 && strom.Schluss();
    } catch (...) {
        ende();
        throw;
    }
    // After a clean end the thread has ended: the stop only marks a failure.
    if (ok) {
        faden.join();
    } else {
        ende();
    }
    return ok && strom.Ok();
}
