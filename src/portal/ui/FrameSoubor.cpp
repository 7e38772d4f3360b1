/*
 * Builds the file panel: a toolbar, a read-only form describing the shown TSoubor and a
 * TFramePodaniSend below it. ShowFile stores the file and agenda, then refresh fills the form and
 * action states. showOutcome then either attaches the sending panel to the file's running TFeeder
 * from TFeederList or loads the stored view through SessionStore. While a session runs, OnReport
 * repaints the live view and refreshes the form when the correlation id or the start arrives, and
 * OnEnded detaches. Prints go through replaceable hooks, and the stored answer opens in the
 * system's viewer.
 */
#include "portal/ui/FrameSoubor.h"

#include "platform/Help.h"
#include "platform/Interaction.h"
#include "portal/FeederList.h"
#include "portal/SessionStore.h"
#include "portal/Texts.h"
#include "portal/ui/FramePodaniSend.h"
#include "records/Soubor.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace orvina::portal {

namespace {

QLineEdit* readOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TFrameSoubor::Hooks& TFrameSoubor::hooks()
{
    // A function-local static gives every panel the same Hooks, created on first use, so handlers
    // installed once serve all panels.
    static Hooks hooks;
    return hooks;
}

TFrameSoubor::TFrameSoubor(db::Attachment& database, TFeederList& feeders, ErrorTextLookup lookup, int timeLimitMinutes,
                           QWidget* parent)
    : QWidget(parent), m_database(database), m_feeders(feeders), m_lookup(std::move(lookup)),
      m_timeLimitMinutes(timeLimitMinutes)
{
    setObjectName(QStringLiteral("FrameSoubor"));
    auto* layout = new QVBoxLayout(this);
    ToolBar = new QToolBar(this);
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(ToolBar);
    // An empty key string means no shortcut; only the break action gets one.
    auto make = [this](const char* name, const QString& caption, const char* key) {
        auto* action = new QAction(caption, this);
        action->setObjectName(QString::fromLatin1(name));
        if (*key)
            action->setShortcut(QKeySequence(QString::fromLatin1(key)));
        // With this context the Esc of the break action fires only while focus is inside the
        // panel.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // An action's shortcut works only once the action is added to a widget, even if it never
        // appears on the toolbar.
        addAction(action);
        return action;
    };
    // The window's own actions carry the keys of those the panel mirrors; the same key here would make
    // it ambiguous.
    actNewSoubor = make("actNewSoubor", texts::kActNew, "");
    actEditSoubor = make("actEditSoubor", texts::kActEdit, "");
    actDelSoubor = make("actDelSoubor", texts::kActRemoveFile, "");
    actLock = make("actPodaniLock", texts::kActLock, "");
    actUnlock = make("actPodaniUnlock", texts::kActUnlock, "");
    actPrintDefault = make("actPrintDefault", texts::kActPrintSupplement, "");
    actPrintOpis = make("actPrintOpis", texts::kActPrintOpis, "");
    actPrintPrehled = make("actPrintPrehled", texts::kActPrintPrehled, "");
    actPodaniSend = make("actPodaniSend", texts::kActSend, "");
    actPodaniSave = make("actPodaniSave", texts::kActSave, "");
    actPodaniStav = make("actPodaniStav", texts::kActState, "");
    actPodaniBreak = make("actPodaniBreak", texts::kActBreak, "Esc");
    actShowXML = make("actShowXML", texts::kActShowXml, "");
    for (QAction* action : {actPodaniSend, actPodaniStav, actPodaniBreak, actPodaniSave})
        ToolBar->addAction(action);
    ToolBar->addSeparator();
    for (QAction* action : {actLock, actUnlock, actShowXML})
        ToolBar->addAction(action);
    ToolBar->addSeparator();
    for (QAction* action : {actPrintDefault, actPrintOpis, actPrintPrehled})
        ToolBar->addAction(action);

    auto* form = new QFormLayout;
    EditNazev = readOnlyEdit(this);
    EditStav = readOnlyEdit(this);
    EditCorrid = readOnlyEdit(this);
    EditRok = readOnlyEdit(this);
    LabelRok = new QLabel(texts::kFileYear + QLatin1Char(':'), this);
    CheckSber = new QCheckBox(texts::kFileCollection, this);
    // The box only mirrors the file's collection flag and cannot be changed here.
    CheckSber->setEnabled(false);
    form->addRow(texts::kFileName + QLatin1Char(':'), EditNazev);
    form->addRow(texts::kFileState + QLatin1Char(':'), EditStav);
    form->addRow(texts::kFileCorrid + QLatin1Char(':'), EditCorrid);
    form->addRow(LabelRok, EditRok);
    form->addRow(QString(), CheckSber);
    layout->addLayout(form);
    FrameSend = new TFramePodaniSend(this);
    // Stretch factor 1 gives the sending panel the spare height ahead of the trailing stretch.
    layout->addWidget(FrameSend, 1);
    layout->addStretch();

    connect(actPrintDefault, &QAction::triggered, this, [this] { print(hooks().printDefault); });
    connect(actPrintOpis, &QAction::triggered, this, [this] { print(hooks().printOpis); });
    connect(actPrintPrehled, &QAction::triggered, this, [this] { print(hooks().printPrehled); });
    // Stops only the session running for the shown file; with no file or no session the action
    // does nothing.
    connect(actPodaniBreak, &QAction::triggered, this, [this] {
        if (TFeeder* feeder = running())
            feeder->Stop();
    });
    connect(actShowXML, &QAction::triggered, this, &TFrameSoubor::showAnswer);
    // Starting with no file leaves every field empty and the file actions disabled; agenda 1 shows
    // the year row.
    ShowFile(nullptr, 1);
}

TFeeder* TFrameSoubor::running() const
{
    // Null when no file is shown or no session runs for the file's id.
    return m_file ? m_feeders.RunningFor(m_file->id) : nullptr;
}

void TFrameSoubor::ShowFile(std::shared_ptr<TSoubor> file, int agenda)
{
    // Keeping the shared_ptr keeps the record alive even if the tree that supplied it is reloaded.
    m_file = std::move(file);
    m_agenda = agenda;
    refresh();
    showOutcome();
}

void TFrameSoubor::refresh()
{
    const TFeeder* feeder = running();
    // With no file, shown keeps TransferFile's defaults and the fields below are blanked.
    TransferFile shown;
    if (m_file) {
        shown.state = m_file->stav();
        shown.corrid = m_file->corrid;
        shown.sent = m_file->odeslano;
    }
    // While a session runs the panel shows the thread's copy, which has the id from the acknowledgement.
    if (feeder && !feeder->CorrelationId().isEmpty() && shown.corrid.isEmpty()) {
        shown.state = 3;
        shown.corrid = feeder->CorrelationId();
        shown.sent = feeder->File().sent;
    }
    EditNazev->setText(m_file ? m_file->nazev() : QString());
    QString state;
    if (m_file) {
        TSoubor copy;
        copy.SetStav(shown.state);
        // When the shown state matches the record, the record's own text is used; otherwise a
        // scratch TSoubor set to the shown state supplies it. For example, a record in state 1
        // whose session has its id shows state 3's text.
        state = shown.state == m_file->stav() ? m_file->StateText() : copy.StateText();
        if (state.isEmpty())
            state = texts::kStateEditing;
        if (shown.sent.isValid())
            state += QLatin1Char(' ') + shown.sent.toString(QStringLiteral("d.M.yyyy"));
    }
    EditStav->setText(state);
    // A known id is shown as is; without one, state 0 reads "not yet" and any other state
    // "unknown".
    EditCorrid->setText(!shown.corrid.isEmpty() ? shown.corrid
                        : shown.state == 0      ? texts::kCorridNotYet
                                                : texts::kCorridUnknown);
    // With no file, even the "not yet" text chosen above is cleared.
    if (!m_file)
        EditCorrid->clear();
    // Agenda 1 shows the year row; every other agenda shows the collection box instead.
    const bool pension = m_agenda == 1;
    LabelRok->setVisible(pension);
    EditRok->setVisible(pension);
    EditRok->setText(m_file ? QString::number(m_file->rok()) : QString());
    CheckSber->setVisible(!pension);
    CheckSber->setChecked(m_file && m_file->sber);
    updateActions();
}

void TFrameSoubor::updateActions()
{
    const bool busy = running() != nullptr;
    const int stav = m_file ? m_file->stav() : 0;
    const bool hasCorrid = m_file && !m_file->corrid.isEmpty();
    // idle means a file is shown and no session runs for it; every print and the XML view require
    // it.
    const bool idle = m_file && !busy;
    actPrintDefault->setText(stav == 5 ? texts::kActPrintProtocol : texts::kActPrintSupplement);
    // Enabled for state 1 without an id, or for states 3 to 5 with one. For example, state 4 with
    // an id enables it, while state 2 never does.
    actPrintDefault->setEnabled(idle && ((!hasCorrid && stav == 1) || (hasCorrid && stav >= 3 && stav <= 5)));
    actPrintOpis->setEnabled(idle);
    actPrintPrehled->setEnabled(idle && hasCorrid);
    actPodaniBreak->setEnabled(busy);
    // idle is tested first, so m_file is dereferenced only when a file is shown.
    actShowXML->setEnabled(idle && (m_file->hasResponse || stav == 4 || stav == 5));
}

void TFrameSoubor::showOutcome()
{
    TFeeder* feeder = running();
    if (feeder) {
        FrameSend->show();
        FrameSend->Attach(feeder);
        // A running session is shown live from its last reported status, and the panel is attached
        // so its duration keeps counting.
        FrameSend->ShowView(LiveView(*feeder, feeder->LastStatus(), feeder->File().sent, m_timeLimitMinutes, m_lookup));
        return;
    }
    // Detaching first stops the timer of any session attached for a previously shown file.
    FrameSend->Detach();
    std::optional<StatusView> view;
    if (m_file) {
        try {
            // A file with nothing stored gets no view, and the sending panel is hidden.
            view = SessionStore(m_database)
                       .StoredView(m_file->id, m_file->stav(), m_file->odeslano, m_timeLimitMinutes, m_lookup);
        } catch (const std::exception&) {
            // Nothing to show rather than a message on every selection.
        }
    }
    FrameSend->setVisible(view.has_value());
    if (view) {
        // No session is timing a stored outcome, so the duration shows zero.
        FrameSend->ShowDuration(0);
        FrameSend->ShowView(*view);
    }
}

void TFrameSoubor::OnReport(TFeeder* feeder, quint8 status)
{
    // Reports for files other than the shown one are ignored.
    if (!m_file || feeder->File().id != m_file->id)
        return;
    // A session started after the file was shown is attached on its first report; later reports
    // only repaint.
    if (FrameSend->attached() != feeder) {
        FrameSend->show();
        FrameSend->Attach(feeder);
    }
    FrameSend->ShowView(LiveView(*feeder, status, feeder->File().sent, m_timeLimitMinutes, m_lookup));
    // These two statuses change the id and state the form shows, so the form and the actions are
    // refreshed too.
    if (status == StatusCorrelationId || status == StatusStarted)
        refresh();
}

void TFrameSoubor::OnEnded(TFeeder* feeder)
{
    // A session that ends for another file leaves the panel as it is.
    if (FrameSend->attached() == feeder)
        FrameSend->Detach();
}

void TFrameSoubor::print(const std::function<void(QWidget*, const TSoubor&)>& handler)
{
    if (!m_file)
        return;
    // A print whose hook is not installed only tells the user it is not available.
    if (!handler) {
        interaction().information(texts::kPrintPending);
        return;
    }
    handler(this, *m_file);
}

void TFrameSoubor::showAnswer()
{
    if (!m_file)
        return;
    try {
        const QByteArray answer = SessionStore(m_database).StoredAnswer(m_file->id);
        // Without a stored answer nothing opens and no message is shown.
        if (answer.isEmpty())
            return;
        openWithSystem(QUrl::fromLocalFile(WriteAnswerForViewing(answer)));
    } catch (const std::exception& error) {
        // A failure to read, write or open the answer is reported as an error message.
        interaction().error(QString::fromUtf8(error.what()));
    }
}

} // namespace orvina::portal
