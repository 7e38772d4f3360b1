/*
 * Builds the form print dialog: the system printers, the three paper formats with their preview
 * pictures, the background switch and a quality menu, all preset from the agenda's stored options
 * and the last used printer. Changing the printer or the background refreshes the pictures through
 * updatePreviews, which names them with previewPictureName. OK, preview and PDF each go through
 * finish, which records the output, stores the choice in the configuration and accepts;
 * ShowPrintDialog then reads choice() from the dialog while it still exists.
 */
#include "print/ui/FormPrint.h"
#include "records/ui/SetupOpener.h"

#include "datamodule/DataModule.h"
#include "platform/ResourceLibrary.h"
#include "print/Texts.h"
#include "print/ui/SetupFrameFormDuch.h"
#include "records/Agenda.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orvina::print {

namespace {
// setQuality and the menu loop both index this by int(PictureQuality), so the order must match
// that enum.
const QString kQualityCaptions[] = {texts::kQualityHigh, texts::kQualityMedium, texts::kQualityLow};
// choice() uses this to turn a format button id back into its format; the constructor and
// formatButton use int(format) as the id, so the position here and the enum value must agree.
constexpr PaperFormat kFormats[] = {PaperFormat::A4, PaperFormat::A4x2, PaperFormat::A5};

// A printer Qt does not know counts as colour, and so does the empty name of an empty printer
// list, so the preview then shows the colour background.
bool isColourPrinter(const QString& name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return info.isNull() || info.supportedColorModes().contains(QPrinter::Color);
}
} // namespace

// Example: a non-sickness agenda with A5, background on and a printer without colour gives
// "ELDP_A5G"; the sickness agenda always keeps "PRODHL_A4" whatever the format.
QString previewPictureName(int agenda, PaperFormat format, bool background, bool colourPrinter)
{
    QString name = agenda == Agenda::Sickness ? QStringLiteral("PRODHL_A4") : QStringLiteral("ELDP_A4");
    if (agenda != Agenda::Sickness && format == PaperFormat::A4x2)
        name = QStringLiteral("ELDP_A4X2");
    else if (agenda != Agenda::Sickness && format == PaperFormat::A5)
        name = QStringLiteral("ELDP_A5");
    return name + (!background ? QStringLiteral("E") : colourPrinter ? QStringLiteral("0") : QStringLiteral("G"));
}

TFormPrint::TFormPrint(TDM& dm, int agenda, QWidget* parent) : QDialog(parent), m_dm(dm), m_agenda(agenda)
{
    setObjectName(QStringLiteral("FormPrint"));
    setWindowTitle(texts::kFormPrintCaption);
    auto* layout = new QVBoxLayout(this);

    auto* printerRow = new QHBoxLayout;
    auto* printerLabel = new QLabel(texts::kPrinterLabel, this);
    m_printers = new QComboBox(this);
    m_printers->setMinimumWidth(260);
    printerLabel->setBuddy(m_printers);
    m_properties = new QPushButton(texts::kPrinterProperties, this);
    m_setup = new QPushButton(texts::kPrintSetup, this);
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(m_printers, 1);
    printerRow->addWidget(m_properties);
    printerRow->addWidget(m_setup);
    layout->addLayout(printerRow);
    m_noPrinter = new QLabel(texts::kNoPrinterPdf, this);
    m_noPrinter->setWordWrap(true);
    layout->addWidget(m_noPrinter);

    auto* paper = new QGroupBox(texts::kPaperGroup, this);
    auto* grid = new QGridLayout(paper);
    m_formats = new QButtonGroup(this);
    const QString captions[] = {texts::kFormatA4, texts::kFormatA4x2, texts::kFormatA5};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(captions[i], paper);
        m_formats->addButton(button, i);
        m_pictures[i] = new QLabel(paper);
        m_pictures[i]->setMinimumSize(90, 120);
        m_pictures[i]->setAlignment(Qt::AlignCenter);
        grid->addWidget(m_pictures[i], 0, i);
        grid->addWidget(button, 1, i, Qt::AlignHCenter);
    }
    layout->addWidget(paper);

    auto* backgroundRow = new QHBoxLayout;
    m_background = new QCheckBox(texts::kWithBackground, this);
    m_quality = new QPushButton(this);
    auto* qualityMenu = new QMenu(m_quality);
    for (int i = 0; i < 3; ++i)
        qualityMenu->addAction(kQualityCaptions[i], this, [this, i] { setQuality(PictureQuality(i)); });
    m_quality->setMenu(qualityMenu);
    backgroundRow->addWidget(m_background);
    backgroundRow->addStretch();
    backgroundRow->addWidget(m_quality);
    layout->addLayout(backgroundRow);

    auto* buttons = new QDialogButtonBox(this);
    m_print = buttons->addButton(texts::kOk, QDialogButtonBox::AcceptRole);
    m_preview = buttons->addButton(texts::kPreview, QDialogButtonBox::ActionRole);
    m_pdf = buttons->addButton(texts::kSavePdf, QDialogButtonBox::ActionRole);
    buttons->addButton(texts::kCancel, QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(m_print, &QPushButton::clicked, this, [this] { finish(FormPrintChoice::Output::Printer); });
    connect(m_preview, &QPushButton::clicked, this, [this] { finish(FormPrintChoice::Output::Preview); });
    connect(m_pdf, &QPushButton::clicked, this, [this] { finish(FormPrintChoice::Output::Pdf); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_properties, &QPushButton::clicked, this, &TFormPrint::openProperties);
    connect(m_setup, &QPushButton::clicked, this, &TFormPrint::openSetup);

    // The printers, the last one used selected (else the first).
    const QStringList names = QPrinterInfo::availablePrinterNames();
    m_printers->addItems(names);
    // indexOf gives -1 when the stored printer is no longer installed; the next line then falls
    // back to the first printer, or to no selection when the list is empty.
    const int last = int(names.indexOf(lastPrinter(dm.cfg())));
    m_printers->setCurrentIndex(last >= 0 ? last : (names.isEmpty() ? -1 : 0));
    const bool hasPrinter = !names.isEmpty();
    m_printers->setEnabled(hasPrinter);
    m_properties->setEnabled(hasPrinter);
    m_print->setEnabled(hasPrinter);
    m_noPrinter->setVisible(!hasPrinter);
    (hasPrinter ? m_print : m_pdf)->setDefault(true);

    const FormPrintOptions options = readOptions(dm.cfg(), agenda);
    const bool pension = agenda != Agenda::Sickness;
    // The sickness agenda ignores a stored A4x2 or A5 and always starts at A4.
    const PaperFormat format = pension ? options.format : PaperFormat::A4;
    m_formats->button(int(format))->setChecked(true);
    // The registration form fills a whole A4.
    for (PaperFormat other : {PaperFormat::A4x2, PaperFormat::A5}) {
        formatButton(other)->setEnabled(pension);
        previewPicture(other)->setEnabled(pension);
    }
    m_background->setChecked(options.background);
    setQuality(options.quality);
    // Quality is offered only while the background is on; the pictures switch between the E
    // variant and the background variants.
    connect(m_background, &QCheckBox::toggled, this, [this](bool checked) {
        m_quality->setEnabled(checked);
        updatePreviews();
    });
    m_quality->setEnabled(options.background);
    connect(m_printers, &QComboBox::currentIndexChanged, this, [this] { updatePreviews(); });
    updatePreviews();
}

QRadioButton* TFormPrint::formatButton(PaperFormat format) const
{
    return static_cast<QRadioButton*>(m_formats->button(int(format)));
}

QLabel* TFormPrint::previewPicture(PaperFormat format) const
{
    return m_pictures[int(format)];
}

void TFormPrint::setQuality(PictureQuality quality)
{
    m_qualityValue = quality;
    m_quality->setText(texts::kQualityButton.arg(QString(kQualityCaptions[int(quality)]).remove(QLatin1Char('&'))));
}

void TFormPrint::updatePreviews()
{
    const bool colour = isColourPrinter(m_printers->currentText());
    for (PaperFormat format : kFormats) {
        const QImage picture = ResourceLibrary::instance().picture(
            previewPictureName(m_agenda, format, m_background->isChecked(), colour));
        // If the resource library lacks a picture, the label is left empty instead of showing a
        // null image.
        previewPicture(format)->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    }
}

void TFormPrint::openProperties()
{
    // This printer is local and is dropped on return; nothing set in the dialog is read back into
    // the choice.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(m_printers->currentText());
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
}

void TFormPrint::openSetup()
{
    // In the settings dialog where the program has one; alone where it has not (tests, tools).
    if (setupOpener())
        OpenPrintSetup(this, m_agenda, m_printers->currentText());
    else
        showFormPrintSetup(m_dm, m_agenda, m_printers->currentText(), this);
}

FormPrintChoice TFormPrint::choice() const
{
    FormPrintChoice choice;
    choice.output = m_output;
    choice.printerName = m_printers->currentText();
    // checkedId is -1 when no button is checked; it is clamped to 0, so the format is then A4.
    choice.options.format = kFormats[std::max(0, m_formats->checkedId())];
    choice.options.background = m_background->isChecked();
    choice.options.quality = m_qualityValue;
    choice.twoOnA4 = choice.options.format == PaperFormat::A4x2;
    return choice;
}

void TFormPrint::storeChoice() const
{
    const FormPrintChoice chosen = choice();
    writeOptions(m_dm.cfg(), m_agenda, chosen.options);
    // With no printer installed the name is empty, and the printer stored earlier stays
    // remembered.
    if (!chosen.printerName.isEmpty())
        setLastPrinter(m_dm.cfg(), chosen.printerName);
}

void TFormPrint::finish(FormPrintChoice::Output output)
{
    // The output is stored before accept, so choice() read after exec reports which button closed
    // the dialog.
    m_output = output;
    storeChoice();
    accept();
}

std::optional<FormPrintChoice> TFormPrint::ShowPrintDialog(TDM& dm, int agenda, QWidget* parent)
{
    TFormPrint dialog(dm, agenda, parent);
    // Cancel or closing the window stores nothing, since only finish calls storeChoice.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

} // namespace orvina::print
