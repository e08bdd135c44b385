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
