/*
 * Builds the modal offer of a newer version. It shows a bold heading, the release notes in a text
 * browser with Copy and Print buttons, a group of five radio choices, OK and Cancel, and a status
 * line with the package size. The caller runs the dialog and, after it is accepted, reads
 * choice(), which casts the checked button's id back to the Choice enum. A link clicked in the
 * notes goes to the static openLink, which hands it to openUrl only when openableLink returns a
 * non-empty address. print uses the version kept from the constructor to name the printed
 * document.
 */
#include "internet/ui/FormNewVer.h"

#include "core/SimpleVersion.h"
#include "db/DbConnect.h"
#include "internet/DirectFeed.h"
#include "internet/Texts.h"
#include "internet/ui/UpdateCheck.h"
#include "platform/Kelvora.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace orvina::internet {

TFormNewVer::TFormNewVer(const QString& version, qint64 size, const ReleaseNotes& notes, bool installPossible,
                         QWidget* parent)
    : QDialog(parent), m_version(version)
{
    setObjectName(QStringLiteral("TFormNewVer"));
    setWindowTitle(texts::kNewVersionCaption);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(db::formatText(texts::kNewVersionAvailable, {version}), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);

    m_notes = new QTextBrowser(this);
    // With setOpenLinks(false) the browser does not navigate inside itself, so anchorClicked is
    // the only route a clicked link takes.
    m_notes->setOpenLinks(false);
    connect(m_notes, &QTextBrowser::anchorClicked, this, &TFormNewVer::openLink);
    // HTML notes come first and plain text second; when both are empty, a red line with kNoDetails
    // is shown, escaped so its text cannot turn into markup.
    if (!notes.html.isEmpty()) {
        m_notes->setHtml(notes.html);
    } else if (!notes.text.isEmpty()) {
        m_notes->setPlainText(notes.text);
    } else {
        m_notes->setHtml(QStringLiteral("<p style=\"color:red\">%1</p>").arg(texts::kNoDetails.toHtmlEscaped()));
    }
    layout->addWidget(m_notes, 1);
    auto* noteButtons = new QHBoxLayout;
    auto* copy = new QPushButton(texts::kCopy, this);
    auto* printButton = new QPushButton(texts::kPrint, this);
    // Copy takes the document's plain text, so notes given as HTML reach the clipboard without
    // their markup.
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(m_notes->document()->toPlainText()); });
    connect(printButton, &QPushButton::clicked, this, &TFormNewVer::print);
    noteButtons->addStretch();
    noteButtons->addWidget(copy);
    noteButtons->addWidget(printButton);
    layout->addLayout(noteButtons);

    auto* group = new QGroupBox(texts::kWhatToDo, this);
    auto* groupLayout = new QVBoxLayout(group);
    m_choices = new QButtonGroup(this);
    // Each button's id is its enum value cast to int, which lets choice() cast checkedId straight
    // back; the order of this array is the order on screen.
    const std::pair<QString, Choice> choices[] = {{texts::kChoiceInstall, Choice::Install},
                                                  {texts::kChoiceDownload, Choice::Download},
                                                  {texts::kChoiceWebPage, Choice::WebPage},
                                                  {texts::kChoiceLater, Choice::Later},
                                                  {texts::kChoiceDisable, Choice::Disable}};
    for (const auto& [text, id] : choices) {
        auto* radio = new QRadioButton(text, group);
        m_choices->addButton(radio, int(id));
        groupLayout->addWidget(radio);
    }
    // When installing is not possible, Install stays visible but disabled and Download is checked
    // instead. One button always starts checked, and the group is exclusive by default, so
    // choice() gets one of the five ids.
    m_choices->button(int(Choice::Install))->setEnabled(installPossible);
    m_choices->button(int(installPossible ? Choice::Install : Choice::Download))->setChecked(true);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only Cancel's text is replaced; OK keeps Qt's own label.
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::kCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // The size is shown in megabytes with two decimals, replacing "%f" in the text. For example, 5
    // 242 880 bytes / 1 048 576 gives "5.00".
    status->showMessage(
        QString(texts::kPackageSize).replace(QStringLiteral("%f"), QString::number(double(size) / 1048576.0, 'f', 2)));
    layout->addWidget(status);
    resize(560, 520);
}

TFormNewVer::Choice TFormNewVer::choice() const
{
    // The id is only meaningful after exec, which is when RunOffer reads it.
    return Choice(m_choices->checkedId());
}

void TFormNewVer::openLink(const QUrl& url)
{
    // The address is passed on fully encoded; an empty result from openableLink means the link is
    // not opened at all.
    const QUrl target = openableLink(url.toString(QUrl::FullyEncoded));
    if (!target.isEmpty())
        openUrl(target);
}

void TFormNewVer::print()
{
    QPrinter printer;
    // The document name is kPrintTitle filled with the program's title and the version in its
    // major.minor.release form.
    printer.setDocName(db::formatText(texts::kPrintTitle,
                                      {TKelvora::instance().title(), TSimpleVersion(m_version).majorMinorRelease()}));
    QPrintDialog dialog(&printer, this);
    // Nothing is printed unless the user accepts the print dialog.
    if (dialog.exec() == QDialog::Accepted)
        m_notes->document()->print(&printer);
}

} // namespace orvina::internet
