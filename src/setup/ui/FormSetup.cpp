/*
 * Builds the settings dialog from a list of page entries. Each entry holds a name, a caption, the
 * name of another entry or nothing, a TDM settings part or 0, and a factory that creates the page
 * widget with its dependencies. A program-wide SetupHooks object supplies the help viewer and the
 * data-folder opener to the dialog and to the pages that need them. OpenSetup opens the dialog on
 * a named page with a printer name and reports whether it was accepted; RunSetup opens it plainly
 * and returns the exec result.
 */
#include "setup/ui/FormSetup.h"

#include "datamodule/DataModule.h"
#include "forms/ui/SetupFrameOSSZ.h"
#include "import/ui/SetupFrameImport.h"
#include "print/ui/SetupFrameFormDuch.h"
#include "records/Agenda.h"
#include "records/ui/SetupFrameUser.h"
#include "records/ui/SetupFrameZiza.h"
#include "setup/Texts.h"
#include "setup/ui/SetupFrameInternet.h"
#include "setup/ui/SetupFramePodani.h"
#include "setup/ui/SetupFramesGeneral.h"
#include "submission/ui/CertificateDialogs.h"

namespace orvina {

namespace t = texts::setup;

SetupHooks& setupHooks()
{
    // One instance for the program, created on first call; its hooks stay empty until the program
    // sets them.
    static SetupHooks hooks;
    return hooks;
}

TFormSetup::TFormSetup(TDM& dm, QWidget* parent) : TKvSetupForm(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FormSetup"));
    setWindowTitle(t::kCaption);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    // The hook is copied here, so a hook set later does not reach an already open dialog.
    showHelp = setupHooks().showHelp;
    // Flags the dialog passes on are forwarded unchanged to TDM::WriteSettings.
    writeSettings = [this](int flags) { m_dm.WriteSettings(flags); };
    // The page factories capture this and dm, so they must not outlive the dialog or the data
    // module.
    setPages(pageList());
}

QList<SetupPageEntry> TFormSetup::pageList()
{
    TDM& dm = m_dm;
    // General and Env share the general switches part; Internet and Direct share the web-check
    // frequency.
    const auto general = TDM::GeneralSwitchesPart;
    const auto webCheck = TDM::WebCheckFrequency;
    return {
        {QStringLiteral("General"),
         t::kPageGeneral,
         {},
         general,
         [&dm](QWidget* owner) { return new TSetupFrameGeneral(dm, setupHooks().openDataFolder, owner); }},
        {QStringLiteral("Env"), t::kPageEnv, QStringLiteral("General"), general,
         [&dm](QWidget* owner) { return new TSetupFrameEnv(dm, owner); }},
        {QStringLiteral("Forms"), t::kPageForms, {}, 0, [](QWidget* owner) { return new TSetupFrameForms(owner); }},
        // The print positions and fonts of both agendas, for the printer the print dialog chose.
        {QStringLiteral("FormDuch"), t::kPageFormDuch, QStringLiteral("Forms"), TDM::PrintFonts,
         [this, &dm](QWidget* owner) {
             // Both print entries create the same page class and differ only in the agenda.
             // printerName() is read when the factory runs.
             return new print::TSetupFrameFormDuch(dm, Agenda::Pension, printerName(), owner);
         }},
        {QStringLiteral("FormNem"), t::kPageFormNem, QStringLiteral("Forms"), TDM::PrintFonts,
         [this, &dm](QWidget* owner) {
             return new print::TSetupFrameFormDuch(dm, Agenda::Sickness, printerName(), owner);
         }},
        {QStringLiteral("User"),
         t::kPageUser,
         {},
         0,
         [&dm](QWidget* owner) {
             return new TSetupFrameUser(
                 dm,
                 [&dm](QWidget* parent, const QString& thumbprint) {
                     // The chooser lambda binds dm so the page can open the certificate dialog
                     // knowing only the parent and the thumbprint.
                     return chooseUserCertificate(dm, parent, thumbprint);
                 },
                 owner);
         }},
        {QStringLiteral("Ziza"), t::kPageZiza, QStringLiteral("User"), 0,
         [&dm](QWidget* owner) { return new TSetupFrameZiza(dm, owner); }},
        {QStringLiteral("Import"),
         t::kPageImport,
         {},
         0,
         [&dm](QWidget* owner) {
             auto* page = new TSetupFrameImport(dm, owner);
             // The Import page receives the help hook as it stands when the page is created.
             page->showHelp = setupHooks().showHelp;
             return page;
         }},
        {QStringLiteral("Podani"),
         t::kPagePodani,
         {},
         0,
         [&dm](QWidget* owner) { return new TSetupFramePodani(dm.cfg(), owner); }},
        {QStringLiteral("OSSZ"),
         t::kPageOSSZ,
         {},
         0,
         [&dm](QWidget* owner) { return new TSetupFrameOSSZ(dm.cfg(), owner); }},
        {QStringLiteral("Internet"),
         t::kPageInternet,
         {},
         webCheck,
         [&dm](QWidget* owner) { return new TSetupFrameInternet(dm.cfg(), owner); }},
        {QStringLiteral("PVS"), t::kPagePVS, QStringLiteral("Internet"), 0,
         [&dm](QWidget* owner) { return new TSetupFramePVS(dm, owner); }},
        {QStringLiteral("Direct"), t::kPageDirect, QStringLiteral("Internet"), webCheck,
         [&dm](QWidget* owner) { return new TSetupFrameDirect(dm, owner); }},
    };
}

// The print dialog and the information feed reach this function through the installed opener in
// SetupOpener.h.
bool OpenSetup(TDM& dm, QWidget* parent, const QString& pageName, const QString& printerName)
{
    TFormSetup dialog(dm, parent);
    dialog.SetPrinterName(printerName);
    // An empty page name leaves the dialog on the page it selects by itself.
    if (!pageName.isEmpty())
        dialog.SelectPage(pageName);
    // True only for an accepted dialog; a cancelled or closed one gives false.
    return dialog.exec() == QDialog::Accepted;
}

int RunSetup(TDM& dm, QWidget* parent)
{
    // Unlike OpenSetup, no page or printer is preselected, and the raw exec result is returned.
    TFormSetup dialog(dm, parent);
    return dialog.exec();
}

} // namespace orvina
