/*
 * Builds the sending panel's widgets and fills them from a StatusView. The view picks either a
 * single plain memo or a two-tab view whose detail tab is a memo or a list of protocol lines.
 * Attach hooks the panel to a TFeeder and polls its elapsed seconds every 200 ms through tick,
 * repainting the duration label only when the whole-second count changes. Detach takes one last
 * reading before it drops the feeder and stops the timer. ShowView ends with tick, so a view shown
 * while attached carries a current duration.
 */
#include "portal/ui/FramePodaniSend.h"

#include "portal/Feeder.h"
#include "portal/Texts.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvina::portal {

namespace {

// Every text area of the panel is built here, so the texts it shows can be selected and copied but
// not edited.
QPlainTextEdit* readOnlyMemo(QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setReadOnly(true);
    return memo;
}

// The program's texts break lines with "\r".
QString lines(const QString& text)
{
    // Pairs are replaced before lone carriage returns, so a "\r\n" becomes one break rather than
    // two; for example "a\r\nb\rc" becomes "a\nb\nc".
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace

TFramePodaniSend::TFramePodaniSend(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FramePodaniSend"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    LabelProgress = new QLabel(this);
    // A QLabel left on its automatic format may render a progress string that looks like markup as
    // rich text.
    LabelProgress->setTextFormat(Qt::PlainText);
    LabelDuration = new QLabel(this);
    LabelDuration->setTextFormat(Qt::PlainText);
    form->addRow(texts::kPanelProgress + QLatin1Char(':'), LabelProgress);
    form->addRow(texts::kPanelDuration + QLatin1Char(':'), LabelDuration);
    layout->addLayout(form);
    MemoSimple = readOnlyMemo(this);
    layout->addWidget(MemoSimple);
    Tabs = new QTabWidget(this);
    MemoDescription = readOnlyMemo(Tabs);
    Tabs->addTab(MemoDescription, texts::kTabDescription);
    DetailPages = new QStackedWidget(Tabs);
    MemoDetail = readOnlyMemo(DetailPages);
    ListProtocol = new QTreeWidget(DetailPages);
    ListProtocol->setRootIsDecorated(false);
    ListProtocol->setHeaderLabels({texts::kCaptionCol1, texts::kColumnMessage});
    // The first column holds a person's birth number, so its fixed width suits values of similar
    // length and leaves the rest to the message.
    ListProtocol->setColumnWidth(0, 110);
    DetailPages->addWidget(MemoDetail);
    DetailPages->addWidget(ListProtocol);
    Tabs->addTab(DetailPages, texts::kTabDetail);
    layout->addWidget(Tabs);
    // The tabs stay hidden until a view asks for them; MemoSimple is the visible area until then.
    Tabs->hide();
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &TFramePodaniSend::tick);
}

void TFramePodaniSend::Attach(TFeeder* feeder)
{
    m_feeder = feeder;
    // -1 matches no real count, so the tick that follows always paints the duration of the newly
    // attached feeder.
    m_shownSeconds = -1;
    // Painting at once shows the duration before the first 200 ms timeout.
    tick();
    m_timer.start();
}

void TFramePodaniSend::Detach()
{
    // One last reading while the feeder is still known leaves the label at the final elapsed time.
    if (m_feeder)
        tick();
    m_feeder = nullptr;
    m_timer.stop();
}

void TFramePodaniSend::tick()
{
    if (!m_feeder)
        return;
    const qint64 seconds = m_feeder->SecondsElapsed();
    // The label is rewritten only when the second changes, not on every 200 ms tick.
    if (seconds != m_shownSeconds)
        ShowDuration(seconds);
}

void TFramePodaniSend::ShowDuration(qint64 seconds)
{
    m_shownSeconds = seconds;
    LabelDuration->setText(DurationText(seconds));
}

void TFramePodaniSend::ShowView(const StatusView& view)
{
    LabelProgress->setText(view.progress);
    QFont font = LabelProgress->font();
    font.setBold(view.bold);
    LabelProgress->setFont(font);
    MemoSimple->setVisible(!view.tabs);
    Tabs->setVisible(view.tabs);
    MemoSimple->setPlainText(lines(view.simple));
    MemoDescription->setPlainText(lines(view.description));
    MemoDetail->setPlainText(lines(view.detail));
    ListProtocol->clear();
    for (const ProtocolLine& line : view.protocol)
        ListProtocol->addTopLevelItem(new QTreeWidgetItem(QStringList{line.birthNumber, line.message}));
    // The cast gives both branches of the conditional the common type QWidget*.
    DetailPages->setCurrentWidget(view.protocol.isEmpty() ? static_cast<QWidget*>(MemoDetail) : ListProtocol);
    // Tab 1 is DetailPages, added second in the constructor.
    Tabs->setTabVisible(1, view.detailVisible);
    // The persons the agency named are what the user looks for first.
    Tabs->setCurrentIndex(view.protocol.isEmpty() ? 0 : 1);
    // Refreshes the duration at once, so a new view is not shown with a time up to 200 ms old.
    tick();
}

} // namespace orvina::portal
