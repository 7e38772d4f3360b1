/*
 * Builds and drives the import wizard, then creates the submission file and runs the import. The
 * constructor builds the pages, loads the organisations and seeds the name, year and agenda.
 * SetAgenda reloads that agenda's path history and shows only that agenda's rows. nextId skips the
 * Ziza page when it is disabled, and skips the data page once the Ziza table was found and
 * checked. validateCurrentPage checks the chosen data file and fills the summary before the last
 * page. RunImportWizard saves the history, plans the file and passes it to ImportXml or ImportDbf
 * with newFile true.
 */
#include "import/ui/FormImportWizard.h"

#include "core/Clock.h"
#include "datamodule/DataModule.h"
#include "db/DbConnect.h"
#include "import/ImportRunner.h"
#include "import/Texts.h"
#include "import/ui/FormImport.h"
#include "platform/Help.h"
#include "platform/Interaction.h"
#include "records/Firma.h"
#include "records/Soubor.h"
#include "records/User.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvina {

namespace t = texts::import;
using namespace importwiz;

namespace {

// Word-wrapped label anchored top-left that may grow vertically; used for the longer page texts
// and for LabelData.
QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Turns every carriage return into a line feed so the texts break into lines; a CR LF pair becomes
// two line feeds, e.g. "a\r\nb" shows as "a\n\nb" with an empty line between.
QString display(const QString& text)
{
    return QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// A drag is accepted only by a page with a drop handler and only when it carries URLs; only Page2
// sets a handler and accepts drops.
void ImportWizardPage::dragEnterEvent(QDragEnterEvent* event)
{
    if (dropped && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Non-local URLs are dropped from the list; if no local file remains, or the page has no handler,
// the drop is not accepted. Several files are all passed on, and DropFiles refuses them.
void ImportWizardPage::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (dropped && !paths.isEmpty()) {
        event->acceptProposedAction();
        dropped(paths);
    }
}

// zizaDir is trimmed, so a blank folder counts as empty and disables the Ziza page.
TFormImportWizard::TFormImportWizard(TDM& dm, int preselectedFirma, const QString& zizaDir, QWidget* parent)
    : QWizard(parent), m_dm(dm), m_zizaDir(zizaDir.trimmed())
{
    setObjectName(QStringLiteral("TFormImportWizard"));
    setWindowTitle(t::kWizardCaption);
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::HaveHelpButton);
    setButtonText(QWizard::BackButton, t::kBack);
    setButtonText(QWizard::NextButton, t::kNext);
    setButtonText(QWizard::FinishButton, t::kFinish);
    setButtonText(QWizard::CancelButton, t::kCancel);
    setButtonText(QWizard::HelpButton, t::kHelp);
    connect(this, &QWizard::helpRequested, this, [] { showHelp(help::kImportWizard); });
    // F1 (HelpContents) emits the same helpRequested as the Help button.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, &QWizard::helpRequested);
    // Must run before the combos and fields below are filled, because it creates them.
    BuildPages();
    // Wrapped labels do not ask a classic wizard for height: without room their last lines are cut.
    setMinimumSize(620, 460);

    m_firmy = TFirma::LoadList(dm.userId(), dm.connection().database());
    for (const auto& firma : m_firmy)
        ComboFirma->addItem(firma->nazev, firma->id);
    const int index = ComboFirma->findData(preselectedFirma);
    // An unknown preselected id falls back to the first organisation; with no organisations the
    // index is -1, which keeps Page1 incomplete.
    ComboFirma->setCurrentIndex(index >= 0 ? index : (m_firmy.isEmpty() ? -1 : 0));
    EditSoubor->setText(DefaultFileName(dm.switches().importName, Clock::now()));
    EditRok->setValue(TSoubor::PrevYear());
    // A disabled Ziza page is skipped by nextId.
    page(PageZiza)->setEnabled(!m_zizaDir.isEmpty());
    // Only a saved agenda of 2 is kept; anything else, including an empty setting, gives 1.
    // Because m_agenda starts at 0, this call always loads the history and sets the rows.
    SetAgenda(AgendaFromShortName(dm.cfg().ReadString(ImportHistory::kAgendaPath, QString())) == 2 ? 2 : 1);
}

TFormImportWizard::~TFormImportWizard() = default;

// The page ids, not the order of insertion, decide the flow, which nextId steers.
void TFormImportWizard::BuildPages()
{
    auto* welcome = new ImportWizardPage(this);
    welcome->setTitle(t::kPageWelcome);
    (new QVBoxLayout(welcome))->addWidget(wrapped(t::kWelcomeText, welcome));
    setPage(PageWelcome, welcome);
    setPage(Page1, BuildPage1());
    setPage(PageZiza, BuildPageZiza());
    setPage(Page2, BuildPage2());
    setPage(Page3, BuildPage3());
}

QWizardPage* TFormImportWizard::BuildPage1()
{
    auto* page = new ImportWizardPage(this);
    page->setTitle(t::kPage1);
    ComboFirma = new QComboBox(page);
    ComboFirma->setObjectName(QStringLiteral("ComboFirma"));
    ComboAgenda = new QComboBox(page);
    ComboAgenda->setObjectName(QStringLiteral("ComboAgenda"));
    // The agenda numbers are stored as item data; SetAgenda finds its item by that data.
    ComboAgenda->addItem(AgendaName(1, true), 1);
    ComboAgenda->addItem(AgendaName(2, true), 2);
    EditSoubor = new QLineEdit(page);
    EditSoubor->setObjectName(QStringLiteral("EditSoubor"));
    // Same limit as fileName() applies.
    EditSoubor->setMaxLength(50);
    EditRok = new QSpinBox(page);
    EditRok->setObjectName(QStringLiteral("EditRok"));
    EditRok->setRange(2004, 2099);
    CheckSber = new QCheckBox(t::kCollection, page);
    CheckSber->setObjectName(QStringLiteral("CheckSber"));
    // Kept so SetAgenda can hide the year and collection rows.
    auto* form = m_agendaForm = new QFormLayout;
    form->addRow(t::kOrganisation, ComboFirma);
    form->addRow(t::kAgenda, ComboAgenda);
    form->addRow(t::kFileName, EditSoubor);
    form->addRow(t::kYear, EditRok);
    form->addRow(QString(), CheckSber);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrapped(t::kPage1Text, page));
    layout->addLayout(form);
    // Next is enabled only with a non-blank name and a selected organisation; changed() makes the
    // wizard ask again after edits.
    page->complete = [this] { return !EditSoubor->text().trimmed().isEmpty() && ComboFirma->currentIndex() >= 0; };
    connect(EditSoubor, &QLineEdit::textChanged, page, &ImportWizardPage::changed);
    connect(ComboFirma, &QComboBox::currentIndexChanged, page, &ImportWizardPage::changed);
    // SetAgenda sets this combo's index again; its equal-agenda check ends the loop.
    connect(ComboAgenda, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetAgenda(ComboAgenda->itemData(index).toInt()); });
    return page;
}

QWizardPage* TFormImportWizard::BuildPageZiza()
{
    auto* page = new ImportWizardPage(this);
    page->setTitle(t::kPageZiza);
    rbZizaDbf = new QRadioButton(t::kZizaAutomatic, page);
    rbZizaDbf->setObjectName(QStringLiteral("rbZizaDbf"));
    rbZizaDbf->setChecked(true);
    rbManualDbf = new QRadioButton(t::kZizaManual, page);
    rbManualDbf->setObjectName(QStringLiteral("rbManualDbf"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(rbZizaDbf);
    layout->addWidget(rbManualDbf);
    layout->addStretch();
    return page;
}

QWizardPage* TFormImportWizard::BuildPage2()
{
    auto* page = new ImportWizardPage(this);
    page->setTitle(t::kPage2);
    page->setAcceptDrops(true);
    page->dropped = [this](const QStringList& paths) { DropFiles(paths); };
    LabelData = wrapped(QString(), page);
    LabelData->setObjectName(QStringLiteral("LabelData"));
    EditFile = new QLineEdit(page);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    EditFile->setMaxLength(260);
    ButtonBrowse = new QToolButton(page);
    ButtonBrowse->setText(t::kBrowse);
    ListBoxHistory = new QListWidget(page);
    ListBoxHistory->setObjectName(QStringLiteral("ListBoxHistory"));
    ListBoxHistory->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* fileLabel = new QLabel(t::kDataFile, page);
    fileLabel->setBuddy(EditFile);
    auto* historyLabel = new QLabel(t::kHistory, page);
    historyLabel->setBuddy(ListBoxHistory);
    auto* row = new QHBoxLayout;
    row->addWidget(EditFile, 1);
    row->addWidget(ButtonBrowse);
    // A table whose mark names the wrong code page can be read with the right one.
    ComboCodePage = new QComboBox(page);
    ComboCodePage->setObjectName(QStringLiteral("ComboCodePage"));
    for (const QString& name : CodePageChoices())
        ComboCodePage->addItem(name.isEmpty() ? t::kCodePageOfTable : name, name);
    auto* codePageLabel = new QLabel(t::kCodePage, page);
    codePageLabel->setBuddy(ComboCodePage);
    auto* codePageRow = new QHBoxLayout;
    codePageRow->addWidget(codePageLabel);
    codePageRow->addWidget(ComboCodePage, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(LabelData);
    layout->addWidget(fileLabel);
    layout->addLayout(row);
    layout->addLayout(codePageRow);
    layout->addWidget(historyLabel);
    layout->addWidget(ListBoxHistory, 1);
    page->complete = [this] { return !EditFile->text().trimmed().isEmpty(); };
    connect(EditFile, &QLineEdit::textChanged, page, &ImportWizardPage::changed);
    connect(ButtonBrowse, &QToolButton::clicked, this, &TFormImportWizard::Browse);
    connect(ListBoxHistory, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { EditFile->setText(item->text()); });
    // Clear is disabled when the history is empty; the history is only cleared when that action is
    // chosen.
    connect(ListBoxHistory, &QListWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu;
        QAction* clear = menu.addAction(t::kClearHistory);
        clear->setEnabled(ListBoxHistory->count() > 0);
        if (menu.exec(ListBoxHistory->mapToGlobal(pos)) == clear)
            ClearHistory();
    });
    return page;
}

QWizardPage* TFormImportWizard::BuildPage3()
{
    auto* page = new ImportWizardPage(this);
    page->setTitle(t::kPage3);
    LabelSummary = new QLabel(page);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    LabelDataFile = new QLabel(page);
    MemoPath = new QPlainTextEdit(page);
    MemoPath->setObjectName(QStringLiteral("MemoPath"));
    MemoPath->setReadOnly(true);
    // Keeps the path selectable for copying without an edit caret.
    MemoPath->setTextInteractionFlags(Qt::TextSelectableByMouse); // no caret
    MemoPath->setMaximumHeight(60);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(LabelSummary);
    layout->addWidget(LabelDataFile);
    layout->addWidget(MemoPath);
    layout->addStretch();
    return page;
}

int TFormImportWizard::agenda() const
{
    return m_agenda;
}

QString TFormImportWizard::dataPath() const
{
    return EditFile->text().trimmed();
}

QString TFormImportWizard::codePage() const
{
    // Empty means ImportDbf uses the code page of the table's mark.
    return ComboCodePage->currentData().toString();
}

int TFormImportWizard::firmaId() const
{
    return ComboFirma->currentData().toInt();
}

QString TFormImportWizard::fileName() const
{
    // Capped at 50 even when the text was set from code.
    return EditSoubor->text().trimmed().left(50);
}

int TFormImportWizard::year() const
{
    return EditRok->value();
}

bool TFormImportWizard::collection() const
{
    // The box counts only for agenda 2; a tick left over from agenda 2 is ignored in agenda 1,
    // where its row is hidden.
    return m_agenda == 2 && CheckSber->isChecked();
}

void TFormImportWizard::SetAgenda(int agenda)
{
    // Returning early also stops the recursion from the agenda combo's signal.
    if (agenda == m_agenda)
        return;
    m_agenda = agenda;
    ComboAgenda->setCurrentIndex(ComboAgenda->findData(agenda));
    // Each agenda keeps its own history; the path field takes its first entry, or becomes empty
    // when there is none.
    m_history.Load(m_dm.cfg(), agenda);
    ListBoxHistory->clear();
    ListBoxHistory->addItems(m_history.entries());
    EditFile->setText(m_history.entries().value(0));
    m_agendaForm->setRowVisible(EditRok, agenda == 1);
    m_agendaForm->setRowVisible(CheckSber, agenda == 2);
    LabelData->setText(display(DataPageText(agenda)));
}

// More than one path shows an error and leaves the field unchanged; an empty list clears the
// field.
void TFormImportWizard::DropFiles(const QStringList& paths)
{
    if (paths.size() > 1) {
        interaction().error(t::kManyFilesDropped, t::kWizardCaption);
        return;
    }
    EditFile->setText(paths.value(0));
}

// The dialog opens in the folder of the current path and filters for the agenda's files; a
// cancelled dialog returns empty and changes nothing.
void TFormImportWizard::Browse()
{
    FileRequest request;
    request.folder = QFileInfo(EditFile->text().trimmed()).absolutePath();
    request.filter = FileFilter(m_agenda);
    const QString path = interaction().chooseOpenFile(request);
    if (!path.isEmpty())
        EditFile->setText(path);
}

void TFormImportWizard::ClearHistory()
{
    m_history.Clear();
    // Saved at once, so the cleared history persists even if the wizard is cancelled.
    m_history.Save(m_dm.cfg(), m_agenda);
    ListBoxHistory->clear();
}

// Returning -1 after Page3 makes it the last page. Page2 is left out when the Ziza table was taken
// automatically.
int TFormImportWizard::nextId() const
{
    switch (currentId()) {
    case PageWelcome:
        return Page1;
    case Page1:
        return page(PageZiza)->isEnabled() ? PageZiza : Page2;
    case PageZiza:
        return m_dataPageEnabled ? Page2 : Page3;
    case Page2:
        return Page3;
    default:
        return -1;
    }
}

// On error the message is shown and the page stays. On success the format is recorded for the
// summary and for choosing XML or DBF. A detected collection ticks the box for agenda 2 but never
// unticks it.
bool TFormImportWizard::CheckFile()
{
    const FileCheck check = CheckDataFile(dataPath(), m_agenda, codePage());
    if (!check.error.isEmpty()) {
        interaction().error(check.error, t::kWizardCaption);
        return false;
    }
    m_format = check.format;
    if (m_agenda == 2 && check.collection)
        CheckSber->setChecked(true);
    return true;
}

bool TFormImportWizard::ChooseZizaTable()
{
    // Reset first, so going back and choosing the manual option brings the data page back.
    m_dataPageEnabled = true;
    if (!rbZizaDbf->isChecked())
        return true;
    const QString path = FindZizaTable(m_zizaDir, m_agenda);
    if (path.isEmpty()) {
        interaction().error(t::kZizaFileMissing.arg(ZizaTable(m_agenda) + QStringLiteral(".dbf"), m_zizaDir),
                            t::kWizardCaption);
        return false;
    }
    EditFile->setText(path);
    if (!CheckFile())
        return false;
    // Only a table that was found and passed CheckFile skips the data page.
    m_dataPageEnabled = false;
    return true;
}

// nextId is asked after the checks, so ChooseZizaTable's result decides whether the summary is
// due. Page3 is reached from Page2, or from the Ziza page when the data page is skipped.
bool TFormImportWizard::validateCurrentPage()
{
    bool ok = true;
    switch (currentId()) {
    case PageZiza:
        ok = ChooseZizaTable();
        break;
    case Page2:
        ok = CheckFile();
        break;
    default:
        break;
    }
    if (ok && nextId() == Page3)
        ShowSummary();
    return ok;
}

void TFormImportWizard::ShowSummary()
{
    LabelSummary->setText(QStringLiteral("%1 %2\n%3 %4\n%5 %6")
                              .arg(t::kSummaryAgenda, AgendaName(m_agenda, true), t::kSummaryOrganisation,
                                   ComboFirma->currentText(), t::kSummaryFile, fileName()));
    LabelDataFile->setText(t::kSummaryData.arg(FormatName(m_format)));
    MemoPath->setPlainText(dataPath());
}

std::optional<int> RunImportWizard(TDM& dm, int preselectedFirma, QWidget* parent, std::optional<QPoint> position)
{
    const TUser* user = TUser::current();
    // Without a current user the Ziza folder is empty and its page disabled.
    TFormImportWizard wizard(dm, preselectedFirma, user ? user->ZizaDir(dm.cfg()) : QString(), parent);
    if (position)
        wizard.move(*position);
    if (wizard.exec() != QDialog::Accepted)
        return std::nullopt;
    // The chosen path goes into a copy of the history, saved before the import, so it is
    // remembered even when the import fails.
    importwiz::ImportHistory history = wizard.history();
    history.Add(wizard.dataPath());
    history.Save(dm.cfg(), wizard.agenda());

    ImportRunner runner(dm.connection().database(), dm.switches().importName);
    ImportRequest request;
    request.firma = wizard.firmaId();
    request.agenda = wizard.agenda();
    request.year = wizard.year();
    request.name = wizard.fileName();
    request.sber = wizard.collection();
    TSoubor file;
    try {
        // A failure to plan the file is shown and ends the run before anything is imported.
        file = runner.PlanFile(request);
    } catch (const std::exception& error) {
        interaction().error(QString::fromStdString(error.what()), t::kWizardCaption);
        return std::nullopt;
    }
    // The file is written with its persons in the import's transaction: a failed or stopped import
    // leaves nothing behind.
    const bool imported = wizard.dataFormat() == DataFormat::Xml
                              ? ImportXml(dm, file, {wizard.dataPath()}, parent, true)
                              : ImportDbf(dm, file, wizard.dataPath(), parent, true, wizard.codePage());
    if (!imported)
        return std::nullopt;
    // The year is remembered only after a committed import.
    file.RememberYear();
    return file.id;
}

std::optional<int> RunImportWizardInPlaceOf(TDM& dm, int preselectedFirma, QWidget* window)
{
    // The wizard opens where the window stood; the guard shows the window again on return or on
    // exception.
    const QPoint position = window->pos();
    window->hide();
    const auto showAgain = qScopeGuard([window] { window->show(); });
    return RunImportWizard(dm, preselectedFirma, window, position);
}

} // namespace orvina
