// The host library against a stand-in editor on a real socket in the runtime
// folder: texts in and out as UTF-8 (invalid UTF-8 refused before sending, an
// unpaired surrogate of the editor as U+FFFD), the null result apart from the
// empty text, the unknown id, a broken or vanished editor as negative errno, the
// wait for the socket, and an editor of another user refused.
#include <gtest/gtest.h>

#include "alsbenutzer.h"
#include "hostlib/kalwhost.h"
#include "platform/pluginrahmen.h"
#include "tempverz.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Listens on the socket of host name "H" and answers each request by the table.
class Editor {
  public:
    using Antwort = std::function<std::string(const kalw::PluginAnfrage&)>;

    explicit Editor(const std::string& pfad) : m_pfad(pfad) {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un adr{};
        adr.sun_family = AF_UNIX;
        // The address was zeroed above and at most size minus one bytes are copied, so the path
        // always ends in a zero byte.
        std::strncpy(adr.sun_path, pfad.c_str(), sizeof adr.sun_path - 1);
        ::unlink(pfad.c_str());
        EXPECT_EQ(0, ::bind(m_fd, reinterpret_cast<sockaddr*>(&adr), sizeof adr));
        // From here on the kernel queues connections, so a host can connect before the thread of
        // Bedienen has reached accept.
        EXPECT_EQ(0, ::listen(m_fd, 4));
    }
    ~Editor() {
        // The join returns only when the serving thread has ended, so a test that called Bedienen
        // must connect and close its handle before the Editor goes out of scope; otherwise accept
        // or recv keeps waiting here.
        if (m_faden.joinable()) m_faden.join();
        ::close(m_fd);
        ::unlink(m_pfad.c_str());
    }
    // Serves one connection in a thread of its own until the host closes it.
    void Bedienen(Antwort antwort) {
        // The answer function is captured by copy because Bedienen returns while the thread still
        // runs. The captured this stays valid because the destructor joins first.
        m_faden = std::thread([this, antwort] {
            const int fd = ::accept(m_fd, nullptr, nullptr);
            if (fd < 0) return;
            kalw::PluginAnfrageLeser l;
            char puf[4096];
            ssize_t n;
            while ((n = ::recv(fd, puf, sizeof puf, 0)) > 0) {
                std::string_view b(puf, static_cast<size_t>(n));
                // One recv may bring part of a request or several at once. The reader lives
                // outside both loops and keeps a partial request between reads, and Daten tells
                // how many bytes it took; any state other than WARTET stops the feeding.
                while (!b.empty() && l.Stand() == kalw::PluginRahmenLeser::WARTET) {
                    b.remove_prefix(l.Daten(b));
                    if (l.Stand() != kalw::PluginRahmenLeser::FERTIG) continue;
                    const kalw::PluginAnfrage a = l.Nehmen();
                    anfragen.push_back(a);
                    const std::string r = antwort(a);
                    if (r == "ZU") { // go away without an answer
                        ::close(fd);
                        return;
                    }
                    ::send(fd, r.data(), r.size(), MSG_NOSIGNAL);
                }
            }
            ::close(fd);
        });
    }
    std::vector<kalw::PluginAnfrage> anfragen; // read only after the host closed

  private:
    std::string m_pfad;
    int m_fd = -1;
    // Assigning to a std::thread that is still joinable terminates the program, so Bedienen may be
    // called once per Editor.
    std::thread m_faden;
};

class KalwHost : public ::testing::Test {
  protected:
    TempVerz tmp;
    std::string pfad;
    // Empty means the variable was not set at all, which TearDown restores with unsetenv instead
    // of an empty value.
    std::optional<std::string> altxdg;

    void SetUp() override {
        if (const char* x = std::getenv("XDG_RUNTIME_DIR")) altxdg = x;
        ASSERT_EQ(0, ::mkdir((tmp / "run").c_str(), 0700));
        ASSERT_EQ(0, ::mkdir((tmp / "run/kalw").c_str(), 0700));
        ::setenv("XDG_RUNTIME_DIR", (tmp / "run").c_str(), 1);
        // The H in this file name is the name the tests pass to kalwhost_connect.
        pfad = tmp / "run/kalw/plugin-H.sock";
    }
    void TearDown() override {
        if (altxdg)
            ::setenv("XDG_RUNTIME_DIR", altxdg->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
};

// Building a std::string from a null pointer is undefined, so null gets a readable text for the
// failure message.
std::string Text(const char* t) {
    return t ? std::string(t) : std::string("(null)");
}

TEST_F(KalwHost, TextsTravelAsUtf8AndTheNullResultStaysApart) {
    Editor e(pfad);
    e.Bedienen([](const kalw::PluginAnfrage& a) {
        switch (a.id) {
        case 1:
            return kalw::PluginRahmen_Antwort(0, false, a.argument); // echo
        case 2:
            return kalw::PluginRahmen_Antwort(0, true, u"");
        case 3:
            return kalw::PluginRahmen_Antwort(0, false, u"");
        case 4:
            // The literal is split because a hex escape would otherwise swallow the b as another
            // digit. D800 and DC00 stand alone, while D83D DE00 is a valid pair: 0x10000 + (0x3D
            // << 10) + 0x200 = U+1F600, in UTF-8 F0 9F 98 80.
            return kalw::PluginRahmen_Antwort(0, false,
                                              u"a\xD800"
                                              u"b\xDC00\xD83D\xDE00");
        default:
            return kalw::PluginRahmen_Antwort(1, true, u"");
        }
    });
    const int h = kalwhost_connect("H", 0);
    ASSERT_GE(h, 0);
    EXPECT_EQ(KALWHOST_ABI_VERSION, kalwhost_abi_version());
    char* t = nullptr;
    const char* arg = "\xC3\xA4\x1A\x1B\x1C\xF0\x9F\x98\x80 x";
    EXPECT_EQ(0, kalwhost_exec(h, 1, arg, &t));
    EXPECT_EQ(std::string(arg), Text(t));
    kalwhost_free(t);
    EXPECT_EQ(0, kalwhost_exec(h, 2, nullptr, &t));
    EXPECT_EQ(nullptr, t);
    EXPECT_EQ(0, kalwhost_exec(h, 3, "", &t));
    // The empty text must come back as an allocated string to be freed, unlike the null pointer of
    // id 2.
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("", Text(t));
    kalwhost_free(t);
    EXPECT_EQ(0, kalwhost_exec(h, 4, nullptr, &t));
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xF0\x9F\x98\x80",
              Text(t))
        << "unpaired surrogates become U+FFFD";
    kalwhost_free(t);
    // A positive result is the editor's own and passes through unchanged; the library's errors are
    // negative.
    EXPECT_EQ(1, kalwhost_exec(h, 99, nullptr, &t));
    EXPECT_EQ(nullptr, t);
    // Refused before anything is sent: invalid UTF-8 of every kind, no place for the result.
    for (const char* schlecht : {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                 "\xC3", "\xE2\x82", "\xFF"}) {
        // The non-null start value proves that exec itself clears the result on refusal. The
        // inputs are a lone continuation byte, two overlong forms, an encoded surrogate, a value
        // above U+10FFFF, two cut-off sequences and a byte UTF-8 never uses.
        t = reinterpret_cast<char*>(1);
        EXPECT_EQ(-EINVAL, kalwhost_exec(h, 1, schlecht, &t)) << schlecht;
        EXPECT_EQ(nullptr, t);
    }
    EXPECT_EQ(-EINVAL, kalwhost_exec(h, 1, "x", nullptr));
    // Each letter takes two bytes as UTF-16, so this is one letter more than fits: were the
    // maximum 108, 100 bytes would hold 50 letters and this makes 51.
    const std::string gross((kalw::PLUGIN_ANFRAGE_MAX - 8) / 2 + 1, 'a');
    EXPECT_EQ(-E2BIG, kalwhost_exec(h, 1, gross.c_str(), &t));
    EXPECT_EQ(-EBADF, kalwhost_exec(h + 1000, 1, "", &t));
    EXPECT_EQ(0, kalwhost_close(h));
    EXPECT_EQ(-EBADF, kalwhost_close(h));
    kalwhost_free(nullptr);
}

TEST_F(KalwHost, ABrokenOrVanishedEditorIsANegativeErrno) {
    Editor e(pfad);
    e.Bedienen([](const kalw::PluginAnfrage& a) -> std::string {
        if (a.id == 1) return kalw::PluginRahmen_Antwort(0, false, u"gut");
        // The length is given because the text contains zero bytes, at the first of which the
        // string would otherwise end.
        if (a.id == 2) return std::string("\x09\0\0\0\x02\0\0\0\0\0\0\0\0", 13); // another version
        return "ZU";
    });
    int h = kalwhost_connect("H", 0);
    ASSERT_GE(h, 0);
    char* t = nullptr;
    EXPECT_EQ(0, kalwhost_exec(h, 1, "", &t));
    kalwhost_free(t);
    EXPECT_EQ(-EPROTO, kalwhost_exec(h, 2, "", &t));
    EXPECT_EQ(nullptr, t);
    EXPECT_EQ(0, kalwhost_close(h));

    // The constructor unlinks the first editor's socket file and binds the path anew, so the next
    // connect reaches this one.
    Editor zweiter(pfad);
    zweiter.Bedienen([](const kalw::PluginAnfrage&) -> std::string { return "ZU"; });
    h = kalwhost_connect("H", 0);
    ASSERT_GE(h, 0);
    const int rc = kalwhost_exec(h, 3, "", &t);
    EXPECT_TRUE(rc == -ECONNRESET || rc == -EPIPE) << rc;
    EXPECT_EQ(nullptr, t);
    EXPECT_EQ(0, kalwhost_close(h));
}

TEST_F(KalwHost, ConnectWaitsForTheSocketWithinItsTime) {
    EXPECT_EQ(-EINVAL, kalwhost_connect("../H", 1000));
    EXPECT_EQ(-EINVAL, kalwhost_connect(nullptr, 1000));
    EXPECT_EQ(-ETIMEDOUT, kalwhost_connect("H", 0));
    // The editor starts while the host waits.
    std::optional<Editor> e;
    // The optional lets the other thread construct the Editor in place, so the address its serving
    // thread captures stays the same.
    std::thread start([&] {
        e.emplace(pfad);
        e->Bedienen([](const kalw::PluginAnfrage&) { return kalw::PluginRahmen_Antwort(0, true, u""); });
    });
    const int h = kalwhost_connect("H", 60000);
    // Joined before the assertion, because a failing ASSERT returns at once and destroying a
    // joinable thread would terminate the program.
    start.join();
    ASSERT_GE(h, 0);
    char* t = nullptr;
    EXPECT_EQ(0, kalwhost_exec(h, 2000, "v", &t));
    EXPECT_EQ(0, kalwhost_close(h));
}

TEST_F(KalwHost, AnEditorOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user";
    // The other user's editor listens in the folder the host looks in.
    ASSERT_EQ(0, ::chmod(tmp.pfad.c_str(), 0711));
    ASSERT_EQ(0, ::chmod((tmp / "run").c_str(), 0711));
    // Search permission on the upper folders lets the other user through, and write permission
    // here lets it create the socket.
    ASSERT_EQ(0, ::chmod((tmp / "run/kalw").c_str(), 0777));
    int bereit[2];
    ASSERT_EQ(0, ::pipe(bereit));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child leaves through _exit on every path, so the fixture's destructors and the test
        // runner's own ending do not run twice.
        if (!Rechte_Abgeben()) ::_exit(99);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un adr{};
        adr.sun_family = AF_UNIX;
        std::strncpy(adr.sun_path, pfad.c_str(), sizeof adr.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&adr), sizeof adr) != 0 || ::listen(fd, 1) != 0)
            ::_exit(98);
        ::chmod(pfad.c_str(), 0777);
        (void)!::write(bereit[1], "x", 1);
        const int c = ::accept(fd, nullptr, nullptr);
        char b;
        while (c >= 0 && ::recv(c, &b, 1, 0) > 0) {
        }
        ::unlink(pfad.c_str());
        ::_exit(0);
    }
    ::close(bereit[1]);
    char b;
    // The byte comes after listen, so the connect below needs no waiting time. If the child dies
    // earlier, the read returns 0 instead of blocking, since the parent's write end is closed.
    ASSERT_EQ(1, ::read(bereit[0], &b, 1));
    ::close(bereit[0]);
    EXPECT_EQ(-EPERM, kalwhost_connect("H", 0));
    int status = 0;
    // The child ends once its recv sees the connection closed, so the refusing host must also have
    // closed its socket.
    ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
