/*
 * Builds dialogs that compose an ELDP code from one combo box per character. Each box is filled
 * from its own code list. A large label above each box starts as 0 for the first box and + for the
 * others, and is replaced with the box's code whenever the box emits codeChanged. Code joins the
 * boxes' selected codes in order, and done runs the subclass's isValid on that joined code before
 * OK may close the dialog. The two subclasses choose the lists, set how empty selections behave
 * and spread an existing code over the boxes.
 */
#include "forms/ui/FormCisEldp.h"

#include "core/Text.h"
#include "forms/Texts.h"
#include "forms/ui/EditorSupport.h"
#include "platform/Interaction.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvina {

TFormCisEldpBase::TFormCisEldpBase(const QString& caption, const QList<CodeListKind>& lists,
                                   const QStringList& captions, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* labels = new QHBoxLayout;
    QFont big(QStringLiteral("Arial"));
    big.setPixelSize(32);
    auto* form = new QFormLayout;
    for (int i = 0; i < lists.size(); ++i) {
        auto* label = new QLabel(i == 0 ? QStringLiteral("0") : QStringLiteral("+"), this);
        label->setFont(big);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(40);
        labels->addWidget(label);
        Labels.append(label);
        auto* box = new TCis4ComboBox(this);
        box->HintInfo = true;
        box->SearchByKey = true;
        FillCodeBox(box, lists[i], false);
        box->setMinimumWidth(360);
        Boxes.append(box);
        // captions is indexed with the same i as lists, so it needs at least as many entries as
        // there are lists.
        auto* boxLabel = new QLabel(captions[i], this);
        boxLabel->setBuddy(box);
        form->addRow(boxLabel, box);
        // The label is the connection's context, so the connection ends with the label; Labels[i]
        // and Boxes[i] stay paired by index.
        connect(box, &TCis4ComboBox::codeChanged, label, [box, label] { label->setText(SelectedCode(box)); });
    }
    labels->addStretch();
    layout->addLayout(labels);
    layout->addLayout(form);
    layout->addWidget(okCancelButtons(this));
}

QString TFormCisEldpBase::Code() const
{
    QString code;
    for (const TCis4ComboBox* box : Boxes)
        code += SelectedCode(box);
    return code;
}

void TFormCisEldpBase::done(int result)
{
    // Only OK is checked. A failed check shows the subclass's message and returns before
    // QDialog::done, so the window stays open; Cancel closes without checking.
    if (result == QDialog::Accepted && !isValid(Code())) {
        interaction().error(invalidText());
        return;
    }
    QDialog::done(result);
}

TFormCisEldpKodCinnosti::TFormCisEldpKodCinnosti(QWidget* parent)
    : TFormCisEldpBase(texts::kCisKodCinnostiCaption,
                       {CodeListKind::EldpKc1, CodeListKind::EldpKc2, CodeListKind::EldpKc3},
                       {texts::kCisFirstChar, texts::kCisSecondChar, texts::kCisThirdChar}, parent)
{
    setObjectName(QStringLiteral("FormCisEldpKodCinnosti"));
    for (TCis4ComboBox* box : Boxes) {
        box->EmptyIndex = 0;
        SelectCode(box, QString());
    }
}

void TFormCisEldpKodCinnosti::SetCode(const QString& code)
{
    // Each box then takes the character at its own position, so the three boxes always read inside
    // the fitted text.
    const QString fitted = FitCode(code, 3);
    for (int i = 0; i < 3; ++i)
        SelectCode(Boxes[i], fitted.mid(i, 1));
}

bool TFormCisEldpKodCinnosti::isValid(const QString& code) const
{
    return IsValidKodCinnosti(code);
}
QString TFormCisEldpKodCinnosti::invalidText() const
{
    return texts::kCisInvalidKodCinnosti;
}

TFormCisEldpDoba::TFormCisEldpDoba(QWidget* parent)
    : TFormCisEldpBase(texts::kCisDruhDobyCaption, {CodeListKind::EldpDd1, CodeListKind::EldpDd2},
                       {texts::kCisFirstChar, texts::kCisSecondChar}, parent)
{
    setObjectName(QStringLiteral("FormCisEldpDoba"));
    Boxes[0]->EmptyIndex = 0;
    Boxes[1]->EmptyIndex = -1;
    SelectCode(Boxes[0], QString());
}

void TFormCisEldpDoba::SetCode(const QString& code)
{
    // Only as many boxes as the text has characters are set: "2" selects in the first box and
    // leaves the second as built, and a longer text is cut to two.
    const QString cut = code.left(2);
    for (int i = 0; i < cut.size(); ++i)
        SelectCode(Boxes[i], cut.mid(i, 1));
}

bool TFormCisEldpDoba::isValid(const QString& code) const
{
    return IsValidDruhDoby(code);
}
QString TFormCisEldpDoba::invalidText() const
{
    return texts::kCisInvalidDruhDoby;
}

} // namespace orvina
