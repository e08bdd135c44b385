// The forms of the transfer profile, transfer settings and key-file dialogs,
// offscreen, writing real settings and key files.
#include "dialogs/filetrans.h"
#include "dialogs/ftprofdialog.h"
#include "dialogs/qt/ftprofdialog_qt.h"

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "openft/sslroutinen.h"
#include "platform/ustring.h"
#include "transfer/ftprofil.h"

#include "formtest.h"
#include "tempverz.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <deque>
#include <filesystem>
#include <functional>

namespace {

// The second path given to Ini_SetzePfade is the file the tests read back: a profile saved with
// m_ebene 2 is looked for there. Each test gets its own temporary directory, so no profile carries
// over from one test to the next.
struct FtProfFormTest : QtFormTest {
    TempVerz tmp;
    std::string std_;
    void SetUp() override {
        QtFormTest::SetUp();
        std_ = tmp / "KALW.INI";
        Ini_SetzePfade(u"", kalw::NameFromNative(std_), kalw::NameFromNative(tmp / "sys.ini"), u"");
        FtProf_SchluesselLoeschen();
    }
    // The ini paths live outside the fixture, so they are emptied here rather than left pointing
    // into this test's directory.
    void TearDown() override {
        Ini_SetzePfade(u"", u"", u"", u"");
        QtFormTest::TearDown();
    }
};

// Finds a child by object name. A missing one records a failure and yields null instead of
// stopping the test, since ASSERT macros work only in functions returning void; callers that
// dereference at once rely on the widget being there.
template <class T> T* Feld(QWidget& form, const QString& name) {
    T* w = form.findChild<T*>(name);
    EXPECT_NE(nullptr, w) << name.toStdString();
    return w;
}

// The edits carry their control id in decimal as object name. setText emits textChanged but not
// textEdited.
void Text(QWidget& form, int id, const QString& text) {
    if (auto* e = Feld<QLineEdit>(form, QString::number(id))) e->setText(text);
}

// click() runs the button's handlers before it returns, so the caller can check at once whether
// the form stayed open. A disabled button ignores it.
void Knopf(QWidget& form, QDialogButtonBox::StandardButton welcher) {
    form.findChild<QDialogButtonBox*>()->button(welcher)->click();
}

// The Cancel pass must come first: once OK has written the section, the search after a Cancel
// would find it too. The name is typed as sftp1 and the section is expected in capitals,
// [FT_SFTP1].
TEST_F(FtProfFormTest, OkWritesTheProfileCancelWritesNothing) {
    for (bool ok : {false, true}) {
        CFtProfDlg dlg;
        dlg.m_modus = FTPROF_NEU;
        dlg.m_ebene = 2;
        const int rc = Mit<QtFtProf>(dlg, [&](QtFtProf& form) {
            Text(form, FTPROF_ID_NAME, QStringLiteral("sftp1"));
            auto* typ = Feld<QComboBox>(form, QString::number(FTPROF_ID_TYP));
            typ->setCurrentIndex(FTTYP_FTP_SSH);
            // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the
            // user, so the test emits it itself.
            Q_EMIT typ->activated(FTTYP_FTP_SSH);
            // The type brings its port and leaves FT name and partner closed.
            EXPECT_EQ(22, Feld<QSpinBox>(form, QString::number(FTPROF_ID_PORT))->value());
            EXPECT_FALSE(Feld<QLineEdit>(form, QString::number(FTPROF_ID_FTNAME))->isEnabled());
            EXPECT_FALSE(Feld<QWidget>(form, QStringLiteral("ftpmodus"))->isEnabled());
            // It writes through a temporary name unless the box is cleared.
            auto* sicher = Feld<QCheckBox>(form, QStringLiteral("sicher"));
            EXPECT_TRUE(sicher->isEnabled());
            EXPECT_TRUE(sicher->isChecked());
            sicher->setChecked(false);
            Text(form, FTPROF_ID_HOST, QStringLiteral("127.0.0.1"));
            Text(form, FTPROF_ID_USERID, QStringLiteral("kalw"));
            Text(form, FTPROF_ID_LOGONPASS, QStringLiteral("pw'x"));
            EXPECT_EQ(QLineEdit::Password,
                      Feld<QLineEdit>(form, QString::number(FTPROF_ID_LOGONPASS))->echoMode());
            Knopf(form, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        EXPECT_EQ(ok ? kalw::ID_OK : kalw::ID_CANCEL, rc);
        const std::string inhalt = LiesDatei(std_);
        EXPECT_EQ(ok, inhalt.find("[FT_SFTP1]") != std::string::npos) << inhalt;
    }
    // Reads back what the OK pass stored, with a fresh object so nothing can come from the
    // dialog's memory. The apostrophe in the password has to survive the ini file, and the cleared
    // box comes back as 0. The test itself never enters the code table.
    CFtProf p;
    p.m_profilname = u"SFTP1";
    p.LeseProfil(2);
    EXPECT_EQ(FTTYP_FTP_SSH, p.m_proftyp);
    EXPECT_EQ(22, p.m_port);
    EXPECT_EQ(u"127.0.0.1", p.m_host);
    EXPECT_EQ(u"kalw", p.m_userid);
    EXPECT_EQ(u"pw'x", p.m_logonpass);
    EXPECT_EQ(codeunix, p.m_stdcode);
    EXPECT_EQ(0, p.m_sicherueber);
}

TEST_F(FtProfFormTest, ABadNameKeepsTheFormOpen) {
    CFtProfDlg dlg;
    dlg.m_ebene = 2;
    bool offen = false;
    const int rc = Mit<QtFtProf>(dlg, [&](QtFtProf& form) {
        Text(form, FTPROF_ID_NAME, QStringLiteral("1abc"));
        Text(form, FTPROF_ID_HOST, QStringLiteral("h"));
        Text(form, FTPROF_ID_USERID, QStringLiteral("u"));
        Knopf(form, QDialogButtonBox::Ok);
        // Taken between the two clicks: had OK accepted the name, the form would already be
        // hidden. The Cancel after it is needed to end the modal loop.
        offen = form.isVisible();
        Knopf(form, QDialogButtonBox::Cancel);
    });
    EXPECT_TRUE(offen);
    EXPECT_EQ(kalw::ID_CANCEL, rc);
    EXPECT_EQ(std::string::npos, LiesDatei(std_).find("[FT_"));
}

// Works each key-file form that comes up with the next step; Cancel when none is left.
struct KeySchritte {
    // Used up from the front. Each step has to press a button itself, or the form stays up.
    std::deque<std::function<void(QtKeyDatei&)>> schritte;
    int gesehen = 0;
    bool aus = false; // set when the run is over: its timer stops
    // Polls with zero timers until a key form is the modal window; other modal windows are passed
    // over. The timer holds this, so the object must outlive a pending shot.
    void Starten() {
        QTimer::singleShot(0, [this] {
            if (aus) return;
            auto* form = dynamic_cast<QtKeyDatei*>(QApplication::activeModalWidget());
            if (form == nullptr) {
                Starten();
                return;
            }
            // Counts encounters, including one that is only cancelled because no step is left.
            // That branch does not rearm the timer.
            ++gesehen;
            if (schritte.empty()) {
                Knopf(*form, QDialogButtonBox::Cancel);
                return;
            }
            // The step leaves the queue and the next poll is armed before it runs, so a form that
            // comes up during its click meets the following step, not the same one again.
            auto s = std::move(schritte.front());
            schritte.pop_front();
            Starten();
            s(*form);
        });
    }
};

TEST_F(FtProfFormTest, KeyImportUntilItSucceeds) {
    const std::string keys = tmp / "keys/";
    std::filesystem::create_directories(keys);
    FtNeu_SetPfade(kalw::Utf8ToU16(keys), kalw::Utf8ToU16(keys), u"");
    ASSERT_EQ(0, Init_SSLRoutinen());
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* k = nullptr;
    ASSERT_EQ(1, EVP_PKEY_keygen_init(ctx));
    ASSERT_EQ(1, EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, 1024));
    ASSERT_EQ(1, EVP_PKEY_keygen(ctx, &k));
    EVP_PKEY_CTX_free(ctx);
    const std::string pem = tmp / "key.pem";
    FILE* f = std::fopen(pem.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    // 10 is the length of the pass phrase in bytes without the final null; it must change with the
    // text. The phrase encrypts the PEM file, so a wrong one cannot open it.
    ASSERT_EQ(1, PEM_write_PrivateKey(f, k, EVP_aes_128_cbc(),
                                      reinterpret_cast<const unsigned char*>("Geheimnis7"), 10, nullptr,
                                      nullptr));
    std::fclose(f);
    EVP_PKEY_free(k);

    CFtProf p;
    p.m_profilname = u"OFT";
    p.m_proftyp = FTTYP_OPENFT_UNIX;
    p.m_ftname = u"PCNAME";
    // Stored before OnInitDialog, so that the profile is there when the dialog sets itself up.
    ASSERT_EQ(1, p.SchreibProfil(2));
    CFileTrans ft;
    ft.OnInitDialog();
    ft.m_auswahl = 1; // the profile below the head line of level 2
    ASSERT_TRUE(ft.IstProfil());

    // Builds one step. pass and cancel are copied because they end with this call, while pem is
    // held by reference and lives as long as the test.
    auto eingeben = [&](const char* pass, bool cancel) {
        return [&, pass, cancel](QtKeyDatei& form) {
            EXPECT_EQ(QStringLiteral("PCNAME"), Feld<QLineEdit>(form, QStringLiteral("1653"))->text());
            Feld<QLineEdit>(form, QStringLiteral("1651"))->setText(QString::fromStdString(pem));
            Feld<QLineEdit>(form, QStringLiteral("1652"))->setText(QString::fromUtf8(pass));
            Feld<QCheckBox>(form, QStringLiteral("1654"))->setChecked(false);
            Knopf(form, cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
        };
    };
    KeySchritte s;
    s.schritte.push_back(eingeben("falsch", false));
    s.schritte.push_back(eingeben("Geheimnis7", false));
    s.Starten();
    ui.boxesShown.clear();
    EXPECT_TRUE(ft.Key());
    // A poll may still be pending. Without this flag it would go on into the second run, catch a
    // form there and, with no steps left, cancel it.
    s.aus = true;
    EXPECT_EQ(2, s.gesehen);
    EXPECT_TRUE(std::filesystem::exists(keys + "kalw_ssl_keyfile.PCNAME.public"));
    EXPECT_TRUE(std::filesystem::exists(keys + "kalw_ssl_keyfile.PCNAME.private"));
    ASSERT_EQ(2u, ui.boxesShown.size());
    EXPECT_NE(std::u16string::npos, ui.boxesShown[0].text.find(u"Error 2\n"));
    EXPECT_NE(std::u16string::npos, ui.boxesShown[1].text.find(u"Files written:\n"));
    // The pass phrase is in no box.
    for (const auto& b : ui.boxesShown)
        EXPECT_EQ(std::u16string::npos, b.text.find(u"Geheimnis7"));

    // A wrong pass phrase and then Cancel ends the loop without files.
    std::filesystem::remove_all(keys);
    std::filesystem::create_directories(keys);
    KeySchritte t;
    t.schritte.push_back(eingeben("falsch", false));
    t.Starten();
    // One step serves two encounters: the wrong phrase first, then the empty queue presses Cancel,
    // which makes Key return false and gesehen 2.
    EXPECT_FALSE(ft.Key());
    t.aus = true;
    EXPECT_EQ(2, t.gesehen);
    EXPECT_FALSE(std::filesystem::exists(keys + "kalw_ssl_keyfile.PCNAME.public"));
}

} // namespace
