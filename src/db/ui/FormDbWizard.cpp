/*
 * Runs the database connection wizard as a dialog whose pages are all built once in a
 * QStackedWidget, while DbWizardLogic makes every flow decision. A Next click copies all widget
 * values into the logic's fields, calls next() and then refresh. refresh reads WizardPageState to
 * choose the page, fill its texts and show or enable the buttons. Every result page shares one
 * widget whose icon, text and optional password row come from that state. runDbWizard runs the
 * dialog modally with the marquee progress factory installed on the connection and clears the
 * factory afterwards.
 */
#include "db/ui/FormDbWizard.h"

#include "core/Text.h"
#include "db/DbConnect.h"
#include "db/Texts.h"
#include "db/ui/FormMarquee.h"
#include "platform/AppFolders.h"
#include "platform/Help.h"
#include "platform/Interaction.h"
#include "platform/Kelvora.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace orvina::db {

namespace {
// Word-wrapped label whose text passes through displayText.
QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(displayText(text), parent);
    label->setWordWrap(true);
    return label;
}

// Makes the two radio buttons mutually exclusive. The group is parented to the page, so it is
// deleted with it; callers ignore the return value.
QButtonGroup* group(QWidget* parent, QRadioButton* a, QRadioButton* b)
{
    auto* g = new QButtonGroup(parent);
    g->addButton(a);
    g->addButton(b);
    return g;
}
} // namespace

TFormDbWizard::TFormDbWizard(TDbConnection& connection, QWidget* parent) : QDialog(parent), m_logic(connection)
{
    setObjectName(QStringLiteral("FormDbWizard"));
    setWindowTitle(m_logic.caption());
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    m_title = new QLabel(this);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // Filled by refresh and hidden there while empty.
    m_subtitle = wrapped({}, this);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages, 1);

    // Page01_Start
    m_p01 = new QWidget(m_pages);
    {
        auto* v = new QVBoxLayout(m_p01);
        v->addWidget(wrapped(texts::kStartExplanation, m_p01));
        rbEmbedded = new QRadioButton(texts::kRbEmbedded, m_p01);
        rbServer = new QRadioButton(texts::kRbServer, m_p01);
        group(m_p01, rbEmbedded, rbServer);
        v->addWidget(rbEmbedded);
        v->addWidget(rbServer);
        v->addStretch();
    }
    // Page20_EmbStart
    m_p20 = new QWidget(m_pages);
    {
        auto* v = new QVBoxLayout(m_p20);
        rbCreateEmbeded = new QRadioButton(texts::kRbCreateEmbedded, m_p20);
        rbRestoreEmbeded = new QRadioButton(texts::kRbRestoreEmbedded, m_p20);
        group(m_p20, rbCreateEmbeded, rbRestoreEmbeded);
        v->addWidget(rbCreateEmbeded);
        v->addWidget(rbRestoreEmbeded);
        m_embeddedNote = wrapped({}, m_p20);
        v->addWidget(m_embeddedNote);
        v->addStretch();
    }
    // Page22_EmbRestore and Page33_FullRestore: a prompt, a file field and its browse button.
    auto filePage = [this](QWidget*& page, QLabel*& prompt, QLineEdit*& field) {
        page = new QWidget(m_pages);
        auto* v = new QVBoxLayout(page);
        prompt = wrapped({}, page);
        v->addWidget(prompt);
        auto* row = new QHBoxLayout;
        field = new QLineEdit(page);
        auto* browseButton = new QPushButton(QStringLiteral("..."), page);
        // Captures the pointer value, so each browse button fills its own field.
        QLineEdit* target = field;
        connect(browseButton, &QPushButton::clicked, this, [this, target] { browse(target); });
        row->addWidget(field, 1);
        row->addWidget(browseButton);
        v->addLayout(row);
        v->addStretch();
    };
    // The embedded prompt's text is fixed and set once here; the full-restore prompt is kept in a
    // member because refresh rewrites it.
    QLabel* embeddedPrompt = nullptr;
    filePage(m_p22, embeddedPrompt, edEmbeddedFile);
    embeddedPrompt->setText(displayText(texts::kEmbRestorePrompt));
    filePage(m_p33, m_fullRestoreText, edFullFile);
    // Page30_FullLogin
    m_p30 = new QWidget(m_pages);
    {
        auto* v = new QVBoxLayout(m_p30);
        QLabel* serverLabel = wrapped(texts::kServerLabel, m_p30);
        edServer = new QLineEdit(m_p30);
        // Buddies let the labels' mnemonics move focus to the fields.
        serverLabel->setBuddy(edServer);
        v->addWidget(serverLabel);
        v->addWidget(edServer);
        QLabel* databaseLabel = wrapped(texts::kDatabaseLabel, m_p30);
        edDatabase = new QLineEdit(m_p30);
        databaseLabel->setBuddy(edDatabase);
        v->addWidget(databaseLabel);
        v->addWidget(edDatabase);
        auto* box = new QGroupBox(texts::kAdminGroup, m_p30);
        auto* form = new QFormLayout(box);
        rbLoginDefault = new QRadioButton(texts::kRbLoginDefault, box);
        rbLoginOwn = new QRadioButton(texts::kRbLoginOwn, box);
        group(box, rbLoginDefault, rbLoginOwn);
        auto* choice = new QHBoxLayout;
        choice->addWidget(rbLoginDefault);
        choice->addWidget(rbLoginOwn);
        form->addRow(choice);
        edAdminName = new QLineEdit(box);
        edAdminPassword = new QLineEdit(box);
        edAdminPassword->setEchoMode(QLineEdit::Password);
        form->addRow(texts::kAdminName, edAdminName);
        form->addRow(texts::kAdminPassword, edAdminPassword);
        v->addWidget(box);
        v->addStretch();
        // Name and password are editable only with the own-login choice.
        connect(rbLoginOwn, &QRadioButton::toggled, this, [this](bool own) {
            edAdminName->setEnabled(own);
            edAdminPassword->setEnabled(own);
        });
    }
    // Page31_FullCreateOrRestore
    m_p31 = new QWidget(m_pages);
    {
        auto* v = new QVBoxLayout(m_p31);
        m_createOrRestoreText = wrapped({}, m_p31);
        v->addWidget(m_createOrRestoreText);
        rbCreateFull = new QRadioButton(texts::kRbCreateFull, m_p31);
        rbRestoreFull = new QRadioButton(texts::kRbRestoreFull, m_p31);
        group(m_p31, rbCreateFull, rbRestoreFull);
        v->addWidget(rbCreateFull);
        v->addWidget(rbRestoreFull);
        v->addStretch();
    }
    // The result pages share one layout: an icon and the text.
    m_result = new QWidget(m_pages);
    {
        auto* h = new QHBoxLayout(m_result);
        m_resultIcon = new QLabel(m_result);
        auto* v = new QVBoxLayout;
        m_resultText = wrapped({}, m_result);
        // The result text can be selected with the mouse and copied.
        m_resultText->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(m_resultText);
        m_passwordBox = new QWidget(m_result);
        auto* box = new QVBoxLayout(m_passwordBox);
        box->setContentsMargins(0, 0, 0, 0);
        m_passwordNote = wrapped({}, m_passwordBox);
        box->addWidget(m_passwordNote);
        auto* row = new QHBoxLayout;
        edNewPassword = new QLineEdit(m_passwordBox);
        // Read-only; the copy button puts its text on the clipboard.
        edNewPassword->setReadOnly(true);
        btnCopyPassword = new QPushButton(texts::kCopyPassword, m_passwordBox);
        connect(btnCopyPassword, &QPushButton::clicked, this,
                [this] { QGuiApplication::clipboard()->setText(edNewPassword->text()); });
        row->addWidget(edNewPassword, 1);
        row->addWidget(btnCopyPassword);
        box->addLayout(row);
        v->addWidget(m_passwordBox);
        v->addStretch();
        h->addWidget(m_resultIcon, 0, Qt::AlignTop);
        h->addLayout(v, 1);
    }
    // The order in the stack does not matter, since refresh selects pages by widget.
    for (QWidget* page : {m_p01, m_p20, m_p22, m_p30, m_p31, m_p33, m_result})
        m_pages->addWidget(page);

    auto* buttons = new QHBoxLayout;
    m_help = new QPushButton(texts::kWizardHelp, this);
    m_back = new QPushButton(texts::kWizardBack, this);
    m_next = new QPushButton(texts::kWizardNext, this);
    m_finish = new QPushButton(texts::kWizardFinish, this);
    m_cancel = new QPushButton(texts::kWizardCancel, this);
    buttons->addWidget(m_help);
    buttons->addStretch();
    for (QPushButton* b : {m_back, m_next, m_finish, m_cancel})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(m_help, &QPushButton::clicked, this, [] { showHelp(help::kDbWizard); });
    // The help key (F1 on most platforms) clicks the help button.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, m_help, &QPushButton::click);
    connect(m_back, &QPushButton::clicked, this, &TFormDbWizard::clickBack);
    connect(m_next, &QPushButton::clicked, this, &TFormDbWizard::clickNext);
    connect(m_finish, &QPushButton::clicked, this, &TFormDbWizard::clickFinish);
    connect(m_cancel, &QPushButton::clicked, this, &TFormDbWizard::clickCancel);

    const WizardFields& f = m_logic.fields();
    (f.embedded ? rbEmbedded : rbServer)->setChecked(true);
    rbCreateEmbeded->setChecked(true);
    rbCreateFull->setChecked(true);
    rbLoginDefault->setChecked(true);
    // rbLoginDefault is checked, so rbLoginOwn never emits toggled here; the fields are disabled
    // by hand to match.
    edAdminName->setEnabled(false);
    edAdminPassword->setEnabled(false);
    refresh();
}

// Copies the widgets of every page, not only the visible one, so the logic always sees the latest
// input.
void TFormDbWizard::toLogic()
{
    WizardFields& f = m_logic.fields();
    f.embedded = rbEmbedded->isChecked();
    f.createEmbedded = rbCreateEmbeded->isChecked();
    f.embeddedFile = edEmbeddedFile->text();
    f.server = edServer->text();
    f.database = edDatabase->text();
    f.ownAdmin = rbLoginOwn->isChecked();
    f.adminName = edAdminName->text();
    f.adminPassword = edAdminPassword->text();
    f.createFull = rbCreateFull->isChecked();
    f.fullFile = edFullFile->text();
}

void TFormDbWizard::refresh()
{
    const WizardPageState s = m_logic.state();
    const WizardFields& f = m_logic.fields();
    m_title->setText(s.title);
    m_subtitle->setText(displayText(s.subtitle));
    m_subtitle->setVisible(!s.subtitle.isEmpty());
    // Any page not named in the switch shows the shared result widget.
    QWidget* page = m_result;
    switch (s.page) {
    case WizardPage::Page01_Start:
        page = m_p01;
        break;
    case WizardPage::Page20_EmbStart:
        page = m_p20;
        m_embeddedNote->setText(displayText(s.text));
        break;
    case WizardPage::Page22_EmbRestore:
        page = m_p22;
        break;
    case WizardPage::Page30_FullLogin:
        page = m_p30;
        // Server and database are written back from the fields each time this page is shown, so
        // values the logic set or changed appear.
        edServer->setText(f.server);
        edDatabase->setText(f.database);
        break;
    case WizardPage::Page31_FullCreateOrRestore:
        page = m_p31;
        m_createOrRestoreText->setText(displayText(s.text));
        break;
    case WizardPage::Page33_FullRestore:
        page = m_p33;
        m_fullRestoreText->setText(displayText(s.text));
        break;
    default:
        m_resultText->setText(displayText(s.text));
        m_passwordNote->setText(displayText(s.newPasswordNote));
        edNewPassword->setText(s.newPassword);
        // The password row appears only when the state carries a new password.
        m_passwordBox->setVisible(!s.newPassword.isEmpty());
        m_resultIcon->setPixmap(
            style()
                ->standardIcon(s.success ? QStyle::SP_MessageBoxInformation : QStyle::SP_MessageBoxCritical)
                .pixmap(32, 32));
        break;
    }
    m_pages->setCurrentWidget(page);
    m_back->setVisible(s.canBack);
    // On result pages Next is hidden, and Finish is shown only when finishing is allowed;
    // elsewhere Finish stays hidden.
    m_next->setVisible(!s.resultPage);
    m_finish->setVisible(s.resultPage && s.canFinish);
    m_finish->setEnabled(s.canFinish);
    m_back->setEnabled(s.canBack);
    m_next->setEnabled(s.canNext);
}

void TFormDbWizard::browse(QLineEdit* field)
{
    // The settings object is owned and freed here.
    std::unique_ptr<QSettings> s(newAppSettings());
    FileRequest request;
    request.filter = texts::kBackupFilter;
    // The starting folder comes from this setting, falling back to the data folder.
    request.folder = settings::value(QStringLiteral("Settings/ZalDir"), AppFolders::dataFolder(*s));
    request.fileName = field->text();
    const QString chosen = interaction().chooseOpenFile(request);
    // An empty result means the dialog was cancelled; the field keeps its text.
    if (!chosen.isEmpty())
        field->setText(chosen);
}

void TFormDbWizard::clickNext()
{
    // Fields are handed over first so next() works on the current input; the wait cursor shows
    // while it runs.
    toLogic();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_logic.next();
    QApplication::restoreOverrideCursor();
    refresh();
}

void TFormDbWizard::clickBack()
{
    // Back does not call toLogic, so edits on the current page reach the logic only with a later
    // Next.
    m_logic.back();
    refresh();
}

void TFormDbWizard::clickFinish()
{
    // When finish() returns false, the dialog stays open.
    if (m_logic.finish())
        accept();
}

void TFormDbWizard::clickCancel()
{
    // Cancel and Escape both go through reject, so the logic's cancel runs in both cases.
    reject();
}

void TFormDbWizard::reject()
{
    m_logic.cancel();
    QDialog::reject();
}

bool runDbWizard(TDbConnection& connection, QWidget* parent)
{
    // The factory is cleared afterwards so later operations on the connection no longer open
    // marquee windows.
    installMarqueeProgress(connection);
    TFormDbWizard wizard(connection, parent);
    const bool ok = wizard.exec() == QDialog::Accepted;
    connection.setProgressFactory({});
    return ok;
}

} // namespace orvina::db
