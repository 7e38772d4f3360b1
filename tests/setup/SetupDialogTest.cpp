// The settings dialog on a real database: its protocol, the administrator's rights, every page's
// round trip and a screenshot of every page.
#include "common/DatabaseFixture.h"
#include "common/TestSupport.h"
#include "forms/UiTestSupport.h"

#include "forms/ui/SetupFrameOSSZ.h"
#include "import/ui/SetupFrameImport.h"
#include "internet/UpdateInstall.h"
#include "platform/Kelvora.h"
#include "platform/ResourceLibrary.h"
#include "platform/ScriptedInteraction.h"
#include "platform/Sound.h"
#include "platform/TuningSettings.h"
#include "portal/Connection.h"
#include "portal/GatewaySimulator.h"
#include "records/PasswordCipher.h"
#include "records/Texts.h"
#include "records/User.h"
#include "records/ui/SetupFrameUser.h"
#include "setup/Texts.h"
#include "setup/ui/FormSetup.h"
#include "setup/ui/KvSetupForm.h"
#include "setup/ui/SetupFrameInternet.h"
#include "setup/ui/SetupFramePodani.h"
#include "setup/ui/SetupFramesGeneral.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace orvina;
namespace t = texts::setup;

namespace {

// Two of the paths end with a backslash and the Podani path does not. Each one is handed as it is
// to TDataCfg.
const QString kProxy = QStringLiteral("Settings\\Internet\\Proxy\\");
const QString kPodani = QStringLiteral("Settings\\Podani");
const QString kPvs = QStringLiteral("Settings\\PVS\\");

QString entry(TDataCfgTree& tree, const QString& path, const QString& name)
{
    return TDataCfg(tree, path).ReadString(name, QStringLiteral("<none>"));
}

// Writes straight into the shared tree, the way another workstation would, behind the dialog's
// back.
void putEntry(TDataCfgTree& tree, const QString& path, const QString& name, const QString& value)
{
    TDataCfg(tree, path).WriteString(name, value);
}

// Each test starts logged in as user 0, the administrator created in SetUp.
class SetupDialogTest : public test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        users::EnsureAdministrator(database(), m_dm->cfg());
        loginAs(0);
    }
    void TearDown() override
    {
        // Clears the current user before the fixture's database is torn down.
        TUser::setCurrent(nullptr);
        DatabaseFixture::TearDown();
    }
    // Completes the login in the database, sets the user id and then rereads the settings, so the
    // user's own values are loaded for that id.
    void loginAs(int userId)
    {
        users::CompleteLogin(database(), userId);
        m_dm->setUserId(userId);
        m_dm->ReadSettings();
    }
    // Adds a user row under a fresh id and returns that id, for tests that log in as someone other
    // than user 0.
    int addUser(const QString& name)
    {
        const int id = newId();
        exec(QStringLiteral("insert into uziv (id, nazev, bezhesla) values (:id, :n, 1)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("n"), name}});
        return id;
    }
    // The dialog shown with the page selected; its WriteSettings calls are recorded.
    std::unique_ptr<TFormSetup> open(const QString& page = {})
    {
        // The hook records each call's flags and then forwards them to the real WriteSettings, so
        // tests can check both the flags and the stored values.
        auto dialog = std::make_unique<TFormSetup>(*m_dm);
        dialog->writeSettings = [this](int flags) {
            m_flags.append(flags);
            m_dm->WriteSettings(flags);
        };
        dialog->show();
        if (!page.isEmpty())
            dialog->SelectPage(page);
        return dialog;
    }
    // Selects the page first, because frames are created on first show. EXPECT rather than ASSERT
    // is used because gtest's ASSERT cannot return a value from this function.
    template <class Page> Page* page(TFormSetup& dialog, const QString& name)
    {
        dialog.SelectPage(name);
        auto* frame = qobject_cast<Page*>(dialog.frame(name));
        EXPECT_NE(frame, nullptr) << name.toStdString();
        return frame;
    }
    // The flags of each WriteSettings call, in the order they were made.
    QList<int> m_flags;
};

TEST_F(SetupDialogTest, MarksShowInTheTreeAndTitleAndSaveWritesOnlyMarkedPages)
{
    auto dialog = open();
    EXPECT_EQ(dialog->currentPageName(), QStringLiteral("General"));
    // Until the Podani page is shown, it has no frame.
    EXPECT_EQ(dialog->frame(QStringLiteral("Podani")), nullptr); // made on first show
    EXPECT_EQ(dialog->LabelFrameTitle->text(), QStringLiteral(" ") + t::kPageGeneral);

    auto* podani = page<TSetupFramePodani>(*dialog, QStringLiteral("Podani"));
    // Typed with leading and trailing spaces. The stored value is trimmed.
    QTest::keyClicks(podani->EditOSSZ, QStringLiteral("  Praha 4 "));
    EXPECT_TRUE(podani->IsModified());
    // A change adds the changed suffix to the title and marks the page's tree item through
    // Qt::UserRole.
    EXPECT_EQ(dialog->LabelFrameTitle->text(), QStringLiteral(" ") + t::kPagePodani + t::kChangedSuffix);
    EXPECT_TRUE(dialog->TreeView->currentItem()->data(0, Qt::UserRole).toBool());

    // The Internet page is shown but not changed; meanwhile another workstation turns its own proxy on.
    auto* internet = page<TSetupFrameInternet>(*dialog, QStringLiteral("Internet"));
    EXPECT_FALSE(internet->IsModified());
    EXPECT_EQ(dialog->LabelFrameTitle->text(), QStringLiteral(" ") + t::kPageInternet);
    // The proxy entry changes only after the unchanged Internet page has loaded. Saving leaves it
    // at 1, because an unmarked page is not written.
    putEntry(m_dm->cfg(), kProxy, QStringLiteral("Active"), QStringLiteral("1"));

    QTest::mouseClick(dialog->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(entry(m_dm->cfg(), kPodani, QStringLiteral("OSSZ")), QStringLiteral("Praha 4"));
    EXPECT_EQ(entry(m_dm->cfg(), kPodani, QStringLiteral("SaveXML")), QStringLiteral("<none>")); // box unchanged
    EXPECT_EQ(entry(m_dm->cfg(), kProxy, QStringLiteral("Active")), QStringLiteral("1"));
    // A single call with flag 0, because the Podani page adds no flag.
    EXPECT_EQ(m_flags, QList<int>{0}); // no general switch or schedule to store

    // Nothing changed: no page saved, WriteSettings without flags.
    m_flags.clear();
    // Even with no change, saving calls WriteSettings once with 0.
    auto again = open(QStringLiteral("Env"));
    QTest::mouseClick(again->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(m_flags, QList<int>{0});
}

TEST_F(SetupDialogTest, ClosingWithAMarkAsksAndCancelKeepsTheDialog)
{
    auto dialog = open();
    auto* general = page<TSetupFrameGeneral>(*dialog, QStringLiteral("General"));
    // One click marks the General page.
    QTest::mouseClick(general->CheckPassReq, Qt::LeftButton);
    ScopedScriptedInteraction script;
    // Cancel keeps the dialog open with the page still marked.
    script.pushAnswer(Answer::Cancel);
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(general->IsModified());
    EXPECT_EQ(script.lastMessageText(), t::kSaveQuestion);
    EXPECT_EQ(script.messages().last().buttons, Buttons::YesNoCancel);

    // No closes without saving: the result is kDiscarded, nothing is stored and WriteSettings is
    // never called.
    script.pushAnswer(Answer::No);
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), TKvSetupForm::kDiscarded); // the main window ends on this result
    EXPECT_FALSE(m_dm->cfg().ReadBool(QStringLiteral("Settings\\PassReq"), false));
    EXPECT_TRUE(m_flags.isEmpty());

    // Yes saves as "Uložit" does, with the general switches' flag.
    auto yes = open();
    QTest::mouseClick(page<TSetupFrameGeneral>(*yes, QStringLiteral("General"))->CheckPassReq, Qt::LeftButton);
    script.pushAnswer(Answer::Yes);
    // Closing goes through the same question as reject. Yes saves and passes GeneralSwitchesPart.
    yes->close();
    EXPECT_EQ(yes->result(), QDialog::Accepted);
    EXPECT_EQ(m_flags, QList<int>{TDM::GeneralSwitchesPart});
    EXPECT_EQ(entry(m_dm->cfg(), QStringLiteral("Settings"), QStringLiteral("PassReq")), QStringLiteral("1"));
}

TEST_F(SetupDialogTest, DefaultsTouchOnlyThePagesShown)
{
    // Both values are stored before the dialog opens, so the pages load them.
    putEntry(m_dm->cfg(), kPodani, QStringLiteral("Misto"), QStringLiteral("Brno"));
    putEntry(m_dm->cfg(), QStringLiteral("Settings\\OSSZ"), QStringLiteral("OSSZ"), QStringLiteral("Kladno"));
    auto dialog = open();
    auto* env = page<TSetupFrameEnv>(*dialog, QStringLiteral("Env"));
    auto* podani = page<TSetupFramePodani>(*dialog, QStringLiteral("Podani"));
    EXPECT_EQ(podani->EditMisto->text(), QStringLiteral("Brno"));
    // Defaults apply only to pages already created: Env and Podani, plus General, which was shown
    // when the dialog opened.
    QTest::mouseClick(dialog->ButtonDefault, Qt::LeftButton);
    // Without a sound device the sound stays off, defaults included.
    EXPECT_EQ(env->CheckSound->isEnabled(), hasAudioOutput());
    EXPECT_EQ(env->CheckSound->isChecked(), hasAudioOutput());
    // The hint pause default is 5.
    EXPECT_EQ(env->SpinHintPause->value(), 5);
    EXPECT_TRUE(podani->EditMisto->text().isEmpty());
    EXPECT_TRUE(podani->CheckSameDate->isChecked());
    EXPECT_TRUE(podani->IsModified());
    EXPECT_TRUE(dialog->frame(QStringLiteral("General"))->IsModified());

    // A page opened after "Výchozí" shows its stored values, unmarked.
    auto* ossz = page<TSetupFrameOSSZ>(*dialog, QStringLiteral("OSSZ"));
    EXPECT_EQ(ossz->EditOSSZ->text(), QStringLiteral("Kladno"));
    EXPECT_FALSE(ossz->IsModified());
    QTest::mouseClick(dialog->ButtonSave, Qt::LeftButton);
    // The emptied field is stored as an empty string rather than left absent, unlike the untouched
    // box in the first test.
    EXPECT_EQ(entry(m_dm->cfg(), kPodani, QStringLiteral("Misto")), QString());
    EXPECT_EQ(entry(m_dm->cfg(), kPodani, QStringLiteral("SameDate")), QStringLiteral("1"));
    EXPECT_EQ(entry(m_dm->cfg(), QStringLiteral("Settings\\OSSZ"), QStringLiteral("OSSZ")), QStringLiteral("Kladno"));
}

TEST_F(SetupDialogTest, AUserOtherThanTheAdministratorCannotChangeSharedSettings)
{
    const QString ownPortal = QStringLiteral("https://portal.example.test/submission");
    TDataCfgTree& tree = m_dm->cfg();
    // The shared values, including RESET, are set by hand, and then a new user who is not user 0
    // logs in.
    tree.WriteBool(QStringLiteral("RESET"), false);
    putEntry(tree, QStringLiteral("Settings"), QStringLiteral("PassReq"), QStringLiteral("1"));
    putEntry(tree, QStringLiteral("Settings"), QStringLiteral("AutoMaintenance"), QStringLiteral("0"));
    putEntry(tree, kPvs, QStringLiteral("URL"), ownPortal);
    putEntry(tree, kPvs, QStringLiteral("Algorithm"), QStringLiteral("RC4"));
    putEntry(tree, QStringLiteral("Settings\\Internet\\Direct"), QStringLiteral("Freq"), QStringLiteral("0"));
    loginAs(addUser(QStringLiteral("Eva")));

    auto dialog = open();
    auto* general = page<TSetupFrameGeneral>(*dialog, QStringLiteral("General"));
    auto* pvs = page<TSetupFramePVS>(*dialog, QStringLiteral("PVS"));
    auto* direct = page<TSetupFrameDirect>(*dialog, QStringLiteral("Direct"));
    // Every listed control of a shared setting is disabled for this user.
    for (QWidget* control : std::initializer_list<QWidget*>{
             general->CheckAutoMaintenance, general->CheckPassReq, general->ButtonStore, general->ButtonReset,
             pvs->EditURL, pvs->ComboAlgorithm, pvs->ButtonCert, direct->RadioPeriodic})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Env is shown so that the defaults reach a page this user may change.
    page<TSetupFrameEnv>(*dialog, QStringLiteral("Env"));

    // The defaults leave the disabled shared settings as they were loaded.
    QTest::mouseClick(dialog->ButtonDefault, Qt::LeftButton);
    EXPECT_TRUE(general->CheckPassReq->isChecked()); // the defaults leave them alone
    EXPECT_EQ(pvs->EditURL->text(), ownPortal);
    EXPECT_TRUE(direct->RadioNever->isChecked());
    // The administrator changes the rule at another workstation meanwhile: no stale copy overwrites it.
    putEntry(tree, QStringLiteral("Settings"), QStringLiteral("PassReq"), QStringLiteral("0"));
    QTest::mouseClick(dialog->ButtonSave, Qt::LeftButton);
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // The pages are marked by the defaults, so the flags still come through even though no shared
    // value is written.
    EXPECT_EQ(m_flags, QList<int>{TDM::GeneralSwitchesPart | TDM::WebCheckFrequency});

    EXPECT_EQ(entry(tree, QStringLiteral("Settings"), QStringLiteral("PassReq")), QStringLiteral("0"));
    EXPECT_EQ(entry(tree, QStringLiteral("Settings"), QStringLiteral("AutoMaintenance")), QStringLiteral("0"));
    EXPECT_EQ(entry(tree, kPvs, QStringLiteral("URL")), ownPortal);
    EXPECT_EQ(entry(tree, kPvs, QStringLiteral("Algorithm")), QStringLiteral("RC4"));
    EXPECT_EQ(entry(tree, QStringLiteral("Settings\\Internet\\Direct"), QStringLiteral("Freq")), QStringLiteral("0"));
    EXPECT_FALSE(tree.ReadBool(QStringLiteral("RESET"), false));
    // Their own switches they do change.
    EXPECT_EQ(entry(tree, QStringLiteral("Settings"), QStringLiteral("BigToolbars")), QStringLiteral("0"));
}

TEST_F(SetupDialogTest, ResetReportsAWriteThatDidNotReachTheDatabase)
{
    auto dialog = open();
    auto* general = page<TSetupFrameGeneral>(*dialog, QStringLiteral("General"));
    ScopedScriptedInteraction script;
    // With the connection closed, writing the reset request cannot reach the database.
    m_dm->connection().Close();
    script.pushAnswer(Answer::Yes);
    general->Reset();
    // The failure is reported as an error. No reset is requested and the page stays unmarked.
    EXPECT_EQ(script.messages().last().kind, MessageKind::Error);
    EXPECT_EQ(script.lastMessageText(), t::kResetFailed);
    EXPECT_FALSE(m_dm->resetRequested());
    EXPECT_FALSE(general->IsModified());

    // Reopening returns "OK". From then on the writes succeed.
    ASSERT_EQ(m_dm->connection().Open(), QStringLiteral("OK"));
    // Answering No to the question writes nothing.
    script.pushAnswer(Answer::No);
    general->Reset();
    EXPECT_FALSE(m_dm->cfg().ReadBool(QStringLiteral("RESET"), false));
    script.pushAnswer(Answer::Yes);
    general->Reset();
    // The messages build up over all three resets, so the first one is the question asked by the
    // first reset.
    EXPECT_EQ(script.messages().first().text, t::kResetQuestion);
    EXPECT_EQ(script.lastMessageText(), t::kResetDone);
    EXPECT_TRUE(m_dm->cfg().ReadBool(QStringLiteral("RESET"), false));
    EXPECT_TRUE(m_dm->resetRequested());
    EXPECT_TRUE(general->IsModified());
    // The reset request stays set on the data module until it is cleared here.
    m_dm->setResetRequested(false);
}

// Each page: a change, the value it stores, and the value the page shows when opened again.
TEST_F(SetupDialogTest, EveryPageLoadsChangesAndSavesItsSettings)
{
    // For each case the same expected text must match both what was stored and what the reopened
    // page shows.
    const struct {
        const char* page;
        std::function<void(SetupPage*)> change;
        std::function<QString()> stored;
        std::function<QString(SetupPage*)> shown;
        QString expected;
    } cases[] = {
        {"General", [](SetupPage* p) { static_cast<TSetupFrameGeneral*>(p)->CheckPassReq->click(); },
         [this] { return entry(m_dm->cfg(), QStringLiteral("Settings"), QStringLiteral("PassReq")); },
         [](SetupPage* p) { return QString::number(static_cast<TSetupFrameGeneral*>(p)->CheckPassReq->isChecked()); },
         QStringLiteral("1")},
        {"Env",
         [](SetupPage* p) {
             auto* env = static_cast<TSetupFrameEnv*>(p);
             env->CheckBigToolbars->click();
             env->SpinHintPause->setValue(12);
         },
         [this] {
             // The hint pause is stored in milliseconds: 12 on the spin box becomes 12000, so the
             // shown side multiplies by 1000.
             return entry(m_dm->cfg(), QStringLiteral("Settings"), QStringLiteral("BigToolbars")) + QLatin1Char('/') +
                    entry(m_dm->cfg(), QStringLiteral("Settings"), QStringLiteral("HintHidePause"));
         },
         [](SetupPage* p) {
             auto* env = static_cast<TSetupFrameEnv*>(p);
             return QStringLiteral("%1/%2")
                 .arg(int(env->CheckBigToolbars->isChecked()))
                 .arg(env->SpinHintPause->value() * 1000);
         },
         QStringLiteral("1/12000")},
        {"User",
         [](SetupPage* p) { QTest::keyClicks(static_cast<TSetupFrameUser*>(p)->EditUid, QStringLiteral("spr01")); },
         [this] { return scalar(QStringLiteral("select pvs_uid from uziv where id = 0")).toString(); },
         [](SetupPage* p) { return static_cast<TSetupFrameUser*>(p)->EditUid->text(); }, QStringLiteral("spr01")},
        {"Import",
         [](SetupPage* p) { static_cast<TSetupFrameImport*>(p)->cboxNames->setEditText(QStringLiteral("yyyy")); },
         [this] { return m_dm->cfg().ReadString(QStringLiteral("Settings\\Import"), {}); },
         [](SetupPage* p) { return static_cast<TSetupFrameImport*>(p)->cboxNames->currentText(); },
         QStringLiteral("yyyy")},
        {"Podani",
         [](SetupPage* p) {
             auto* podani = static_cast<TSetupFramePodani*>(p);
             // Inserted with surrounding spaces, which are trimmed on save.
             podani->EditPracovnik->insert(QStringLiteral(" Jana Nováková ")); // typed
             podani->CheckSaveXML->click();
             QTest::keyClicks(podani->EditEldp09Tco, QStringLiteral("T9"));
             // A field cleared and given a single space falls back to its default and is stored
             // and shown as "N".
             podani->EditEldp09Sre->clear(); // back to its default
             QTest::keyClicks(podani->EditEldp09Sre, QStringLiteral(" "));
         },
         [this] {
             return entry(m_dm->cfg(), kPodani, QStringLiteral("Pracovnik")) + QLatin1Char('/') +
                    entry(m_dm->cfg(), kPodani, QStringLiteral("SaveXML")) + QLatin1Char('/') +
                    entry(m_dm->cfg(), QStringLiteral("Settings\\ELDP09"), QStringLiteral("Tco")) + QLatin1Char('/') +
                    entry(m_dm->cfg(), QStringLiteral("Settings\\ELDP09"), QStringLiteral("Sre"));
         },
         [](SetupPage* p) {
             auto* podani = static_cast<TSetupFramePodani*>(p);
             return podani->EditPracovnik->text() + QLatin1Char('/') +
                    QString::number(podani->CheckSaveXML->isChecked()) + QLatin1Char('/') +
                    podani->EditEldp09Tco->text() + QLatin1Char('/') + podani->EditEldp09Sre->text();
         },
         QStringLiteral("Jana Nováková/1/T9/N")},
        {"OSSZ",
         [](SetupPage* p) { QTest::keyClicks(static_cast<TSetupFrameOSSZ*>(p)->EditOSSZ, QStringLiteral("Beroun")); },
         [this] { return entry(m_dm->cfg(), QStringLiteral("Settings\\OSSZ"), QStringLiteral("OSSZ")); },
         [](SetupPage* p) { return static_cast<TSetupFrameOSSZ*>(p)->EditOSSZ->text(); }, QStringLiteral("Beroun")},
        {"Internet",
         [](SetupPage* p) {
             auto* internet = static_cast<TSetupFrameInternet*>(p);
             // The box starts checked, and the click turns the system proxy off, so Active is
             // stored as 1.
             internet->CheckSystemProxy->click();
             QTest::keyClicks(internet->EditAddr, QStringLiteral("proxy.firma.cz "));
             // Inserted rather than typed, and kept with its non-ASCII letter.
             internet->EditPassword->insert(QStringLiteral("tajné"));
         },
         [this] {
             const TDataCfg proxy(m_dm->cfg(), kProxy);
             // The password is stored in encoded form with CipherPwd 1. It is decoded before
             // comparing, and the shown side fills in that 1 itself.
             return proxy.ReadString(QStringLiteral("Active")) + QLatin1Char('/') +
                    proxy.ReadString(QStringLiteral("Addr")) + QLatin1Char('/') +
                    proxy.ReadString(QStringLiteral("CipherPwd")) + QLatin1Char('/') +
                    PasswordCipher::instance().decode(proxy.ReadString(QStringLiteral("Password")));
         },
         [](SetupPage* p) {
             auto* internet = static_cast<TSetupFrameInternet*>(p);
             return QStringLiteral("%1/%2/1/%3")
                 .arg(int(!internet->CheckSystemProxy->isChecked()))
                 .arg(internet->EditAddr->text(), internet->EditPassword->text());
         },
         QStringLiteral("1/proxy.firma.cz/1/tajné")},
        {"PVS",
         [](SetupPage* p) {
             auto* pvs = static_cast<TSetupFramePVS*>(p);
             // The address is cleared and typed with spaces around it. The stored value is
             // trimmed.
             pvs->EditURL->clear();
             QTest::keyClicks(pvs->EditURL, QStringLiteral(" https://test.example/submission "));
             // Index 1 carries "RC4" as its item data, which is the value stored.
             pvs->ComboAlgorithm->setCurrentIndex(1);
             // Marks the page explicitly, in addition to the edits above.
             pvs->SetModified(true);
         },
         [this] {
             return entry(m_dm->cfg(), kPvs, QStringLiteral("URL")) + QLatin1Char('/') +
                    entry(m_dm->cfg(), kPvs, QStringLiteral("Algorithm"));
         },
         [](SetupPage* p) {
             auto* pvs = static_cast<TSetupFramePVS*>(p);
             return pvs->EditURL->text() + QLatin1Char('/') + pvs->ComboAlgorithm->currentData().toString();
         },
         QStringLiteral("https://test.example/submission/RC4")},
        {"Direct", [](SetupPage* p) { static_cast<TSetupFrameDirect*>(p)->RadioStart->click(); },
         [this] { return entry(m_dm->cfg(), QStringLiteral("Settings\\Internet\\Direct"), QStringLiteral("Freq")); },
         [](SetupPage* p) { return QString::number(static_cast<TSetupFrameDirect*>(p)->frequency()); },
         QStringLiteral("1")},
        {"Direct",
         [](SetupPage* p) {
             // The installer command is kept in the application's QSettings, not in the tree. The
             // unique_ptr deletes the settings object after the read.
             QLineEdit* edit = static_cast<TSetupFrameDirect*>(p)->EditInstaller;
             edit->selectAll();
             QTest::keyClicks(edit, QStringLiteral(" pkexec dpkg -i <file> "));
         },
         [] { return std::unique_ptr<QSettings>(newAppSettings())->value(internet::kInstallerCommandKey).toString(); },
         [](SetupPage* p) { return static_cast<TSetupFrameDirect*>(p)->EditInstaller->text(); },
         QStringLiteral("pkexec dpkg -i <file>")},
    };
    // Each case saves in its own block, so the dialog is destroyed before the stored value is
    // read. The case then rereads the settings and reopens on the same page.
    for (const auto& c : cases) {
        const QString name = QLatin1String(c.page);
        SCOPED_TRACE(c.page);
        {
            auto dialog = open(name);
            SetupPage* frame = dialog->frame(name);
            ASSERT_NE(frame, nullptr);
            c.change(frame);
            EXPECT_TRUE(frame->IsModified());
            QTest::mouseClick(dialog->ButtonSave, Qt::LeftButton);
            ASSERT_EQ(dialog->result(), QDialog::Accepted);
        }
        EXPECT_EQ(c.stored(), c.expected);
        m_dm->ReadSettings(); // as at the next start
        auto reopened = open(name);
        EXPECT_EQ(c.shown(reopened->frame(name)), c.expected);
        // A page reopened after saving is unmarked.
        EXPECT_FALSE(reopened->frame(name)->IsModified());
    }
    // An emptied portal address stores the default.
    auto dialog = open(QStringLiteral("PVS"));
    auto* pvs = static_cast<TSetupFramePVS*>(dialog->frame(QStringLiteral("PVS")));
    pvs->EditURL->clear();
    pvs->SetModified(true);
    QTest::mouseClick(dialog->ButtonSave, Qt::LeftButton);
    EXPECT_EQ(entry(m_dm->cfg(), kPvs, QStringLiteral("URL")), TuningSettings::current().urlPVS);
}

// The office's own CA for every exchange: a file that is no PEM certificate is refused with the page
// kept open; a PEM one is stored where the transfers read it.
TEST_F(SetupDialogTest, TrustedCaFileOfThePvsPage)
{
    ScopedScriptedInteraction script;
    QTemporaryDir folder;
    const QString notPem = folder.filePath(QStringLiteral("firma.txt"));
    const QString pem = folder.filePath(QStringLiteral("firma-ca.pem"));
    // One plain text file, and one file with PEM certificate markers around a body.
    for (const auto& [path, content] :
         {std::pair{notPem, QByteArray("nic")}, std::pair{pem, QByteArray("-----BEGIN CERTIFICATE-----\nMIIB\n"
                                                                          "-----END CERTIFICATE-----\n")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const struct {
        QString typed;
        bool saved;
    } cases[] = {{notPem, false}, {folder.filePath(QStringLiteral("není.pem")), false}, {pem, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Messages are cleared for each case, so an empty list means this save raised none.
        script.clear();
        auto dialog = open(QStringLiteral("PVS"));
        auto* pvs = static_cast<TSetupFramePVS*>(dialog->frame(QStringLiteral("PVS")));
        pvs->EditCaFile->setText(c.typed);
        pvs->SetModified(true);
        QTest::mouseClick(dialog->ButtonSave, Qt::LeftButton);
        // A refused file keeps the dialog open, shows a message naming the typed path and stores
        // no path.
        EXPECT_EQ(dialog->result() == QDialog::Accepted, c.saved);
        EXPECT_EQ(script.messages().isEmpty(), c.saved) << script.lastMessageText().toStdString();
        EXPECT_EQ(portal::ReadTrustedCaFile(m_dm->cfg()), c.saved ? c.typed : QString());
        if (!c.saved)
            EXPECT_TRUE(script.lastMessageText().contains(c.typed));
    }
}

TEST_F(SetupDialogTest, EveryPageOpensWithItsHelpAnchorAndScreenshot)
{
    QStringList topics;
    // Collects each help topic the dialog asks for, in place of showing help.
    setupHooks().showHelp = [&topics](const QString& topic) { topics << topic; };
    auto dialog = open();
    const QString help = QString::fromUtf8(ResourceLibrary::instance().helpPage(QStringLiteral("setup.htm")));
    // The help page needs an anchor for FormDuch and FormNem as well as one for every page in the
    // list.
    QStringList names = {QStringLiteral("FormDuch"), QStringLiteral("FormNem")};
    for (const SetupPageEntry& entry : dialog->pageList())
        names << entry.name;
    for (const QString& name : names)
        EXPECT_TRUE(help.contains(QStringLiteral("name=\"%1\"").arg(name))) << name.toStdString();

    for (const SetupPageEntry& entry : dialog->pageList()) {
        dialog->SelectPage(entry.name);
        ASSERT_EQ(dialog->currentPageName(), entry.name);
        SetupPage* frame = dialog->frame(entry.name);
        ASSERT_NE(frame, nullptr) << entry.name.toStdString();
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->objectName(), entry.name);
        EXPECT_EQ(dialog->LabelFrameTitle->text(), QStringLiteral(" ") + entry.caption);
        // Each page must fit inside the panel's width.
        EXPECT_LE(frame->geometry().right(), dialog->PanelFrame->width());
        // F1 asks for setup.htm with the page's name as the anchor.
        QTest::keyClick(dialog.get(), Qt::Key_F1);
        EXPECT_EQ(topics.last(), QStringLiteral("setup.htm#") + entry.name);
        test::screenshot(dialog.get(), QStringLiteral("setup_") + entry.name.toLower());
    }
    // An unknown name leaves the last page of the list selected.
    dialog->SelectPage(QStringLiteral("Nothing"));
    EXPECT_EQ(dialog->currentPageName(), dialog->pageList().last().name);
    // Removes the hook so that later tests do not collect topics.
    setupHooks().showHelp = nullptr;
}

TEST_F(SetupDialogTest, APageThatCannotSaveKeepsTheDialogOpenWithWhatWasTyped)
{
    const int eva = addUser(QStringLiteral("Eva"));
    loginAs(eva);
    auto dialog = open(QStringLiteral("User"));
    auto* user = page<TSetupFrameUser>(*dialog, QStringLiteral("User"));
    QTest::keyClicks(user->EditUid, QStringLiteral("eva01"));
    auto* podani = page<TSetupFramePodani>(*dialog, QStringLiteral("Podani"));
    QTest::keyClicks(podani->EditMisto, QStringLiteral("Tabor"));
    // The administrator removes the user at another workstation.
    exec(QStringLiteral("delete from uziv where id = %1").arg(eva));

    ScopedScriptedInteraction script;
    QTest::mouseClick(dialog->ButtonSave, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->currentPageName(), QStringLiteral("User"));
    // Only the message text before the first colon is compared, because the rest carries the
    // detail of the failure.
    EXPECT_TRUE(script.lastMessageText().startsWith(texts::kUserSaveFailed.section(QLatin1Char(':'), 0, 0)));
    EXPECT_TRUE(user->IsModified());
    EXPECT_EQ(user->EditUid->text(), QStringLiteral("eva01"));
    // No WriteSettings call is made, even though the Podani page was changed too.
    EXPECT_TRUE(m_flags.isEmpty()); // nothing stored while a page refuses

    // No closes the dialog without saving.
    script.pushAnswer(Answer::No);
    dialog->reject();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SetupDialogTest, TheConnectionTestReportsTheFirstPageThatAnswers)
{
    test::GatewaySimulator sim(test::GatewaySimulator::Scheme::Http);
    QString error;
    ASSERT_TRUE(sim.start(&error)) << error.toStdString();
    TuningSettings& tuning = TuningSettings::current();
    // A copy of the tuning URLs, put back at the end.
    const TuningSettings saved = tuning;
    auto dialog = open(QStringLiteral("Internet"));
    auto* internet = page<TSetupFrameInternet>(*dialog, QStringLiteral("Internet"));
    const struct {
        QString web, product;
        bool ok;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:1/"), sim.baseUrl() + QStringLiteral("/control/health"), true},
        {QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("http://127.0.0.1:1/x"), false},
    };
    for (const auto& c : cases) {
        tuning.urlPVSWeb = c.web;
        tuning.urlOrvina = c.product;
        QSignalSpy finished(internet, &TSetupFrameInternet::testFinished);
        QTest::mouseClick(internet->ButtonTest, Qt::LeftButton);
        // While the test runs, the button is disabled and the label shows the running text.
        EXPECT_FALSE(internet->ButtonTest->isEnabled());
        EXPECT_EQ(internet->LabelTest->text(), t::kPingRunning);
        // Waits up to 25 seconds for testFinished.
        ASSERT_TRUE(finished.wait(25000));
        EXPECT_TRUE(internet->ButtonTest->isEnabled());
        // Success is matched on kPingOk up to its first '%', since the rest varies. Failure is
        // matched on kPingFailed filled with -1.
        const QString expected = c.ok ? t::kPingOk.section(QLatin1Char('%'), 0, 0) : t::kPingFailed.arg(-1);
        EXPECT_TRUE(internet->LabelTest->text().startsWith(expected)) << internet->LabelTest->text().toStdString();
    }
    EXPECT_FALSE(internet->IsModified()); // a test changes no setting
    tuning = saved;
}

// The dialog takes any list of pages: one entry adds a page where its parent is, and a page larger
// than the page area widens the dialog.
TEST(KvSetupFormTest, OneEntryAddsAPageAndALargePageWidensTheDialog)
{
    QString printerSeen;
    TKvSetupForm dialog;
    const QString printer = QStringLiteral("Laser 2");
    // The fields are name, caption, parent name, the flag a marked page adds to WriteSettings, and
    // the factory that builds the page. An empty parent puts the page at the top level.
    dialog.setPages({
        {QStringLiteral("Forms"), QStringLiteral("Formuláře"), {}, 0, [](QWidget* o) { return new SetupPage(o); }},
        {QStringLiteral("FormDuch"), QStringLiteral("Důchodové pojištění"), QStringLiteral("Forms"), 2,
         [&](QWidget* o) {
             // The factory captures by reference and has run once the page is selected.
             printerSeen = printer;
             auto* page = new SetupPage(o);
             // A minimum width of 1100 is larger than the page area, which makes the dialog grow.
             page->setMinimumSize(1100, 300);
             return page;
         }},
    });
    dialog.show();
    const int width = dialog.width();
    EXPECT_EQ(dialog.TreeView->topLevelItem(0)->child(0)->text(0), QStringLiteral("Důchodové pojištění"));
    dialog.SelectPage(QStringLiteral("FormDuch"));
    EXPECT_EQ(printerSeen, printer);
    EXPECT_GT(dialog.width(), width);
    // The panel must hold the page's 1100 plus 8.
    EXPECT_GE(dialog.PanelFrame->width(), 1100 + 8);
    dialog.frame(QStringLiteral("FormDuch"))->SetModified(true);
    // -1 stays if WriteSettings is never called.
    int flags = -1;
    dialog.writeSettings = [&flags](int f) { flags = f; };
    // Accepting with only FormDuch marked passes that page's flag, 2.
    dialog.accept();
    EXPECT_EQ(flags, 2);
}

} // namespace
