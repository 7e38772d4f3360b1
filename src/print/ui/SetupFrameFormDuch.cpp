/*
 * Builds the form-printing settings page for one agenda and keeps every available printer's
 * calibration in memory while the user switches between printers. Load reads both print fonts and
 * the calibration of each printer in the system into m_calibrations, then shows one printer in the
 * four spin boxes. Switching printers first stores the shown boxes back into the map with
 * keepShown, then fills them from the new printer, and Save writes the whole map and both fonts.
 * The m_loading flag is raised around every programmatic change so that filling the boxes does not
 * mark the page modified.
 */
#include "print/ui/SetupFrameFormDuch.h"

#include "datamodule/DataModule.h"
#include "print/Texts.h"
#include "records/Agenda.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvina::print {

TSetupFrameFormDuch::TSetupFrameFormDuch(TDM& dm, int agenda, const QString& printer, QWidget* parent)
    : SetupPage(parent), m_dm(dm), m_agenda(agenda), m_preselected(printer)
{
    setObjectName(QStringLiteral("SetupFrame") + pageName());
    auto* layout = new QVBoxLayout(this);

    auto* positions = new QGroupBox(texts::kPositionsGroup, this);
    auto* form = new QFormLayout(positions);
    m_printers = new QComboBox(positions);
    form->addRow(texts::kPrinterLabel, m_printers);
    const QString captions[] = {texts::kOffsetX, texts::kOffsetY, texts::kCorrWidth, texts::kCorrHeight};
    // Boxes 0 and 1 are the offsets (range -50 to 50 mm) and boxes 2 and 3 the size corrections
    // (range -20 to 20 %); the index order must match showPrinter's and keepShown's arrays.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QDoubleSpinBox(positions);
        box->setDecimals(1);
        box->setSingleStep(0.5);
        box->setRange(i < 2 ? -50 : -20, i < 2 ? 50 : 20);
        box->setSuffix(i < 2 ? texts::kUnitMm : texts::kUnitPercent);
        m_values[i] = box;
        form->addRow(captions[i], box);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!m_loading)
                SetModified(true);
        });
    }
    layout->addWidget(positions);

    auto* fonts = new QGroupBox(texts::kFontsGroup, this);
    auto* fontForm = new QFormLayout(fonts);
    const QString fontCaptions[] = {texts::kFontFields, texts::kFontMarks};
    for (int i = 0; i < 2; ++i) {
        m_fontLabels[i] = new QLabel(fonts);
        m_fontLabels[i]->setToolTip(texts::kFontHint);
        m_fontLabels[i]->setFrameShape(QFrame::StyledPanel);
        // The page filters the label's events so that a double-click opens the font dialog (see
        // eventFilter).
        m_fontLabels[i]->installEventFilter(this);
        fontForm->addRow(fontCaptions[i], m_fontLabels[i]);
    }
    m_defaults = new QPushButton(texts::kDefaults, fonts);
    fontForm->addRow(QString(), m_defaults);
    layout->addWidget(fonts);
    layout->addStretch();

    connect(m_defaults, &QPushButton::clicked, this, [this] {
        resetFonts();
        SetModified(true);
    });
    connect(m_printers, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (m_loading)
            return;
        // The old printer's values are stored before showPrinter overwrites the boxes; in the
        // other order the edits of the printer being left would be lost.
        keepShown();
        showPrinter(name);
    });
    Load();
}

QString TSetupFrameFormDuch::pageName() const
{
    return QStringLiteral("Form") + Agenda::keyWord(m_agenda);
}

void TSetupFrameFormDuch::setFont(PrintFontKind kind, const PrintFont& font)
{
    m_fonts[int(kind)] = font;
    QLabel* label = m_fontLabels[int(kind)];
    label->setText(font.label());
    // The label shows the font itself, at the screen's size.
    QFont shown = font.font();
    shown.setHintingPreference(QFont::PreferDefaultHinting);
    label->setFont(shown);
}

void TSetupFrameFormDuch::Load()
{
    m_loading = true;
    for (PrintFontKind kind : {PrintFontKind::Fields, PrintFontKind::Marks})
        setFont(kind, readPrintFont(m_dm.cfg(), m_agenda, kind));
    const QStringList names = QPrinterInfo::availablePrinterNames();
    m_calibrations.clear();
    for (const QString& name : names)
        m_calibrations.insert(name, readCalibration(m_dm.cfg(), m_agenda, name));
    m_printers->clear();
    m_printers->addItems(names);
    // The choice falls back from the preselected printer to the last one used, then to the first
    // one listed. With no printers at all, names.value(0) gives an empty name, which disables the
    // boxes and makes keepShown store nothing.
    QString selected = names.contains(m_preselected) ? m_preselected : lastPrinter(m_dm.cfg());
    if (!names.contains(selected))
        selected = names.value(0);
    // Under m_loading, the combo's change handler returns at once, so showPrinter is called
    // explicitly below. It raises the flag again itself.
    m_printers->setCurrentText(selected);
    m_loading = false;
    showPrinter(selected);
    SetupPage::Load();
}

void TSetupFrameFormDuch::showPrinter(const QString& name)
{
    m_loading = true;
    m_shown = name;
    // A name missing from the map gets a default-constructed calibration.
    const PrinterCalibration c = m_calibrations.value(name);
    const double values[] = {c.offsetX, c.offsetY, c.corrWidth, c.corrHeight};
    for (int i = 0; i < 4; ++i) {
        m_values[i]->setValue(values[i]);
        m_values[i]->setEnabled(!name.isEmpty());
    }
    m_loading = false;
}

void TSetupFrameFormDuch::keepShown()
{
    if (m_shown.isEmpty())
        return;
    m_calibrations.insert(m_shown,
                          {m_values[0]->value(), m_values[1]->value(), m_values[2]->value(), m_values[3]->value()});
}

bool TSetupFrameFormDuch::Save()
{
    // The shown printer's boxes may hold edits not yet stored in the map.
    keepShown();
    for (auto it = m_calibrations.cbegin(); it != m_calibrations.cend(); ++it)
        writeCalibration(m_dm.cfg(), m_agenda, it.key(), it.value());
    for (PrintFontKind kind : {PrintFontKind::Fields, PrintFontKind::Marks})
        writePrintFont(m_dm.cfg(), m_agenda, kind, m_fonts[int(kind)]);
    return SetupPage::Save();
}

void TSetupFrameFormDuch::resetFonts()
{
    for (PrintFontKind kind : {PrintFontKind::Fields, PrintFontKind::Marks})
        setFont(kind, defaultPrintFont(kind));
}

void TSetupFrameFormDuch::SetDefaults()
{
    resetFonts();
    // Only the shown printer's boxes are zeroed; the other printers' calibrations in the map stay
    // as they were. m_loading is not set, so a changed value marks the page modified.
    for (QDoubleSpinBox* box : m_values)
        box->setValue(0);
    SetupPage::SetDefaults();
}

void TSetupFrameFormDuch::chooseFont(PrintFontKind kind)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, m_fonts[int(kind)].font(), this);
    if (!ok)
        return;
    PrintFont font = m_fonts[int(kind)];
    font.name = chosen.family();
    // The chosen size is clamped to the kind's limits, e.g. a size below minFontSize(kind) is
    // saved as that minimum. Bold with italic gives the style "BI".
    font.size = std::clamp(chosen.pointSize(), minFontSize(kind), maxFontSize(kind));
    font.style = QString(chosen.bold() ? QStringLiteral("B") : QString()) +
                 (chosen.italic() ? QStringLiteral("I") : QString()) +
                 (chosen.underline() ? QStringLiteral("U") : QString());
    setFont(kind, font);
    SetModified(true);
}

bool TSetupFrameFormDuch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick)
        for (PrintFontKind kind : {PrintFontKind::Fields, PrintFontKind::Marks})
            if (watched == m_fontLabels[int(kind)]) {
                chooseFont(kind);
                // The double-click is consumed, so the label does not handle it too.
                return true;
            }
    return SetupPage::eventFilter(watched, event);
}

bool showFormPrintSetup(TDM& dm, int agenda, const QString& printer, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(texts::kSetupCaption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* page = new TSetupFrameFormDuch(dm, agenda, printer, &dialog);
    layout->addWidget(page);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::kCancel);
    layout->addWidget(buttons);
    // OK closes the dialog only when Save succeeds; otherwise the dialog stays open with the
    // user's values.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        if (page->Save())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace orvina::print
