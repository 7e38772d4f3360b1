// The certificate dialogs over real stores and a real database (their settings live there).
#include "../records/UsersFixture.h"
#include "CertTestSupport.h"

#include "core/Clock.h"
#include "platform/ScriptedInteraction.h"
#include "submission/Certificates.h"
#include "submission/Texts.h"
#include "submission/ui/CertificateDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace orvina;
using test::CertOptions;
using test::TestCert;

namespace {

// Fixed instant installed as the clock in SetUp. Every expiry date and every default validity
// start is derived from it.
const QDateTime kNow(QDate(2026, 6, 15), QTime(10, 0), Qt::UTC);

// Saves a PNG of the widget under the shared screenshot folder for visual inspection.
void screenshot(QWidget* widget, const QString& name)
{
    widget->grab().save(test::screenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
}

class CertificateDialogsTest : public test::UsersFixture {
protected:
    // The order matters. The clock is fixed before any certificate is built, so default dates come
    // from kNow. The stores are rooted in a temporary folder, so imports never reach real stores.
    void SetUp() override
    {
        UsersFixture::SetUp();
        m_dm->setUserId(0); // the administrator; other users only see the agency's certificate
        Clock::setFixed(kNow);
        CertificateStores::instance().setRoot(m_root.path());
        installCertificateDialogs();
    }
    // Resets the chooser and the clock so that later tests start from the real time.
    void TearDown() override
    {
        setCertificateChooser({});
        Clock::setFixed({});
        UsersFixture::TearDown();
    }
    // Sets expiry to kNow plus daysLeft days in seconds. For example, 30.5 becomes 2,635,200 s,
    // that is 30 days and 12 hours. With a key, the file is a PKCS#12 protected by "heslo", and
    // the scripted text answers the import's password prompt. Without a key, it is the bare DER.
    // The file name is fixed per kind, so each import overwrites the previous staging file.
    TestCert add(CertOptions options, double daysLeft, const QString& store, bool withKey)
    {
        options.notAfter = kNow.addSecs(qint64(daysLeft * 86400));
        TestCert cert;
        QByteArray bytes;
        QString name;
        if (withKey) {
            bytes = test::makePkcs12(options, QStringLiteral("heslo"), &cert);
            name = QStringLiteral("id.p12");
        } else {
            cert = test::makeCertificate(options);
            bytes = cert.der;
            name = QStringLiteral("c.cer");
        }
        ScopedScriptedInteraction script;
        script.pushText(QStringLiteral("heslo"));
        EXPECT_TRUE(CertificateStores::instance().importFile(test::writeFile(m_files.path(), name, bytes), store));
        return cert;
    }
    static CertOptions agency()
    {
        CertOptions options;
        options.commonName = QStringLiteral("CSSZ 2026");
        options.organisation = QStringLiteral("Česká správa sociálního zabezpečení");
        return options;
    }
    // Red is detected from the label palette's WindowText colour, not from its text.
    static bool isRed(QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }

    // m_root backs the certificate stores; m_files only stages the files that are imported.
    QTemporaryDir m_root;
    QTemporaryDir m_files;
};

TEST_F(CertificateDialogsTest, EncryptionDialogLabelColoursAndSettings)
{
    // The half day is dropped in the displayed count, so 30.5 shows 30 (red) and 31.5 shows 31
    // (normal). The two certificates sit in different stores and both are found.
    const TestCert red = add(agency(), 30.5, QStringLiteral("CA"), false);
    const TestCert normal = add(agency(), 31.5, QStringLiteral("Addressbook"), false);
    for (const auto& [cert, days, isRedExpected] : {std::tuple{red, 30, true}, std::tuple{normal, 31, false}}) {
        // The thumbprint is stored before the dialog is constructed, because the label and list
        // are filled from this setting.
        TDataCfg(m_dm->cfg(), QStringLiteral("Settings\\PVS\\"))
            .WriteString(QStringLiteral("CertThumbprint"), cert.thumbprint);
        TFormSetupCert dialog(*m_dm);
        dialog.show();
        EXPECT_EQ(dialog.LabelCertDays->text(), QStringLiteral("Platnost certifikátu vyprší za %1 dnů").arg(days));
        EXPECT_EQ(isRed(dialog.LabelCertDays), isRedExpected) << days;
        EXPECT_EQ(dialog.ListViewCert->topLevelItemCount(), 6);
        EXPECT_TRUE(dialog.ButtonCertDel->isEnabled());
        if (days == 31)
            screenshot(&dialog, QStringLiteral("certificate_encryption"));
        // Rejecting leaves the stored thumbprint as written for the next iteration.
        dialog.reject();
    }

    // Removal asks; OK writes the empty thumbprint back.
    TFormSetupCert dialog(*m_dm);
    ScopedScriptedInteraction script;
    // The queued Yes answers the removal question. Afterwards the label and the detail list are
    // empty.
    script.pushAnswer(Answer::Yes);
    dialog.removeCertificate();
    EXPECT_EQ(script.lastMessageText(), texts::kCertRemoveEncryption);
    EXPECT_EQ(script.messages().last().caption, QStringLiteral("Certifikát"));
    EXPECT_EQ(dialog.LabelCertDays->text(), QString());
    EXPECT_EQ(dialog.ListViewCert->topLevelItemCount(), 0);
    dialog.accept();
    // The "x" default tells a missing key apart from an empty stored value; accept must have
    // written the empty string.
    EXPECT_EQ(TDataCfg(m_dm->cfg(), QStringLiteral("Settings\\PVS\\"))
                  .ReadString(QStringLiteral("CertThumbprint"), QStringLiteral("x")),
              QString());
}

TEST_F(CertificateDialogsTest, EncryptionDialogChoosesFromTheAgencyCertificates)
{
    // Both certificates are in CA, but only the one with the agency's subject is offered, as
    // offered == 1 shows.
    const TestCert agencyCert = add(agency(), 200, QStringLiteral("CA"), false);
    CertOptions other;
    other.commonName = QStringLiteral("Někdo jiný");
    add(other, 200, QStringLiteral("CA"), false);
    TFormSetupCert dialog(*m_dm);
    dialog.show();
    EXPECT_EQ(dialog.LabelCertDays->text(), QString());
    EXPECT_FALSE(dialog.ButtonCertDel->isEnabled());
    EXPECT_TRUE(dialog.CheckCert->isChecked());

    int offered = -1;
    // A zero-delay timer fires only once chooseCertificate's modal loop is running, so the lambda
    // finds the selection dialog as the active modal widget and accepts its current item.
    QTimer::singleShot(0, &dialog, [&] {
        auto* select = qobject_cast<CertificateSelectDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->windowTitle(), QStringLiteral("Výběr certifikátu pro šifrování"));
        offered = select->List->topLevelItemCount();
        screenshot(select, QStringLiteral("certificate_select"));
        select->accept();
    });
    dialog.chooseCertificate();
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(dialog.thumbprint(), agencyCert.thumbprint);
    EXPECT_TRUE(dialog.isChanged());
    EXPECT_EQ(dialog.ListViewCert->topLevelItem(0)->text(1), QStringLiteral("CSSZ 2026"));
    dialog.accept();
    EXPECT_EQ(TDataCfg(m_dm->cfg(), QStringLiteral("Settings\\PVS\\")).ReadString(QStringLiteral("CertThumbprint")),
              agencyCert.thumbprint);

    // The store list is edited in place: an empty list finds nothing.
    TFormSetupCert again(*m_dm);
    EXPECT_FALSE(again.LabelCertDays->text().isEmpty());
    ScopedScriptedInteraction script;
    // The empty answer replaces the store list. With no stores, the saved thumbprint can no longer
    // be found and the label reports it.
    script.pushText(QString());
    again.editStoreList();
    EXPECT_EQ(script.shown().first().caption, QStringLiteral("Úložiště certifikátů"));
    EXPECT_EQ(m_dm->cfg().ReadString(QStringLiteral("Settings\\CertStores"), QStringLiteral("x")), QString());
    EXPECT_EQ(again.LabelCertDays->text(), QStringLiteral("Certifikát nelze načíst"));

    // Other users, and nobody logged in (-1), see the agency's certificate but cannot change it.
    for (const int user : {7, -1}) {
        m_dm->setUserId(user);
        TFormSetupCert locked(*m_dm);
        EXPECT_FALSE(locked.ButtonCert->isEnabled()) << user;
        EXPECT_FALSE(locked.ButtonImport->isEnabled()) << user;
        // The script is cleared per user, so shown() reflects only this dialog's editStoreList
        // call.
        script.clear();
        locked.editStoreList();
        EXPECT_TRUE(script.shown().isEmpty()) << user;
    }
}

TEST_F(CertificateDialogsTest, UserDialogLabelsAndImport)
{
    // Expected results: 100.5 days is red and 101.5 is not. The keyless certificate is red despite
    // 300 days. An unknown thumbprint cannot be loaded, and an empty thumbprint gives an empty,
    // uncoloured label.
    const TestCert hundred = add({}, 100.5, QStringLiteral("My"), true);
    const TestCert more = add({}, 101.5, QStringLiteral("My"), true);
    const TestCert noKey = add({}, 300, QStringLiteral("My"), false);
    struct Case {
        QString thumbprint;
        QString text;
        bool red;
    } cases[] = {
        {hundred.thumbprint, QStringLiteral("Platnost certifikátu vyprší za 100 dnů"), true},
        {more.thumbprint, QStringLiteral("Platnost certifikátu vyprší za 101 dnů"), false},
        {noKey.thumbprint, QStringLiteral("Certifikátem nelze podepisovat, nemá soukromý klíč"), true},
        {QStringLiteral("00FF"), QStringLiteral("Certifikát nelze načíst"), true},
        {QString(), QString(), false},
    };
    for (const Case& c : cases) {
        TFormUsrCert dialog(*m_dm, c.thumbprint);
        EXPECT_EQ(dialog.LabelCertDays->text(), c.text);
        EXPECT_EQ(isRed(dialog.LabelCertDays), c.red) << qPrintable(c.text);
        EXPECT_EQ(dialog.CheckCert->text(), QStringLiteral("&Pouze platné a pro podepisování"));
    }

    // Import of a signing identity through the dialog, with a wrong password first.
    TestCert mine;
    const QString p12 =
        test::writeFile(m_files.path(), QStringLiteral("muj.pfx"), test::makePkcs12({}, QStringLiteral("moje"), &mine));
    TFormUsrCert dialog(*m_dm, more.thumbprint);
    dialog.show();
    screenshot(&dialog, QStringLiteral("certificate_user"));
    ScopedScriptedInteraction script;
    // The queued answers are consumed in order: the file, the target store, a wrong password, then
    // the right one. That yields exactly two messages, the wrong-password error and a final
    // information.
    script.pushFile(p12);
    script.pushText(QStringLiteral("My"));
    script.pushText(QStringLiteral("jiné"));
    script.pushText(QStringLiteral("moje"));
    dialog.importCertificate();
    ASSERT_EQ(script.messages().size(), 2);
    EXPECT_EQ(script.messages()[0].text, texts::kCertWrongPassword);
    EXPECT_EQ(script.messages()[1].kind, MessageKind::Information);
    const std::optional<Certificate> imported = FindCertificate(mine.thumbprint, QStringLiteral("My"));
    ASSERT_TRUE(imported);
    EXPECT_TRUE(imported->hasPrivateKey);

    // Choosing returns the thumbprint to the caller; only valid certificates with signing usage are offered.
    int offeredSigning = 0;
    QTimer::singleShot(0, &dialog, [&] {
        auto* select = qobject_cast<CertificateSelectDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(select, nullptr);
        EXPECT_EQ(select->windowTitle(), QStringLiteral("Výběr certifikátu pro podpis"));
        offeredSigning = select->List->topLevelItemCount();
        select->accept();
    });
    dialog.chooseCertificate();
    EXPECT_TRUE(dialog.isChanged());
    // Four entries are offered: both keyed certificates, the keyless one and the imported one. So
    // missing private keys do not exclude a certificate here.
    EXPECT_EQ(offeredSigning, 4);
    // Which entry is current depends on the list order, so only membership among the offered
    // thumbprints is checked.
    EXPECT_TRUE(QStringList({hundred.thumbprint, more.thumbprint, noKey.thumbprint, mine.thumbprint})
                    .contains(dialog.thumbprint()));
}

TEST_F(CertificateDialogsTest, DetailsDialogShowsTheCertificate)
{
    const TestCert cert = add({}, 50, QStringLiteral("My"), true);
    const std::optional<Certificate> found = FindCertificate(cert.thumbprint, QStringLiteral("My"));
    ASSERT_TRUE(found);
    CertificateDetailsDialog details(*found);
    details.show();
    // Row 2 holds the validity start. Its default is one day before kNow, shown in local time.
    ASSERT_GE(details.List->topLevelItemCount(), 6);
    EXPECT_EQ(details.List->topLevelItem(0)->text(0), QStringLiteral("Vystaveno pro"));
    EXPECT_EQ(details.List->topLevelItem(0)->text(1), QStringLiteral("Jan Novák"));
    EXPECT_EQ(details.List->topLevelItem(2)->text(1),
              kNow.addDays(-1).toLocalTime().toString(QStringLiteral("d.M.yyyy H:mm:ss")));
    screenshot(&details, QStringLiteral("certificate_details"));
}

} // namespace
