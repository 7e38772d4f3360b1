#pragma once
// "Přehled podání": the organisation's submissions of one agenda on the portal, their details, the
// delete from the portal, the raw answer and the printed list. Every exchange runs on its own worker;
// the window stays responsive and animates the wait from a timer of its own.
#include "portal/ListOutcome.h"
#include "portal/LocalFileMatch.h"
#include "portal/ReqList.h"
#include "portal/TicTac.h"
#include "records/Firma.h"
#include "records/User.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTreeView;
class QTreeWidget;

namespace orvina {
class TDM;
}

namespace orvina::portal {

class PodaniListModel;

class TFormPodaniList : public QDialog {
    Q_OBJECT
public:
    // What the window leaves to the layers above it: printing, and opening a file with its program.
    struct Hooks {
        std::function<void(int agenda, const QList<TPVSSoubRec>& items, const QDate& from, const QDate& to,
                           QWidget* parent)>
            printList;
        std::function<void(int fileId, const QByteArray& answer, QWidget* parent)> printProtocol;
        std::function<void(const QString& path)> openFile;
    };
    static Hooks& hooks();

    // `reportMode`: loads the list, prints it and closes.
    TFormPodaniList(TDM& dm, const TFirma& firma, int agenda, bool reportMode = false, QWidget* parent = nullptr);
    ~TFormPodaniList() override;

    bool busy() const { return m_request != nullptr; }
    QAction* action(const QString& name) const;
    PodaniListModel* model() const { return m_model; }
    QTreeView* list() const { return m_list; }
    QWidget* statusPage() const;
    QString statusText() const;
    QString summaryText() const;
    QString descriptionText() const;
    int protocolLineCount() const;
    const QSet<QString>& deleted() const { return m_deleted; }
    QDate periodStart() const { return m_from; }
    QDate periodEnd() const { return m_to; }

signals:
    // An exchange has ended and its outcome is shown.
    void requestEnded(int kind, int status);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public slots:
    void reject() override;

private:
    QAction* addAction(const QString& name, const QString& caption, const QKeySequence& key = {});
    void buildWindow();
    void restoreLayout();
    void storeLayout();
    void keepIconColumnFirst();
    void onHeaderClicked(int column);
    void applySort();
    void updateActions();
    const TPVSSoubRec* selectedItem() const;

    void refresh();
    void detail();
    void remove();
    void showXml();
    void printList();
    void printProtocol();

    void startRequest(quint8 kind, const QString& corrid = {});
    void onProgress(int code, const QString& text);
    void onPosting(bool active);
    void onTick();
    void onFinished();
    void afterList(const ReqListResult& result);
    void afterDelete(const ReqListResult& result, const QString& corrid);
    void showOutcome(const ListOutcome& outcome);
    void hideStatusPage();
    void sound(const QString& name) const;
    void showSummary();

    TDM& m_dm;
    const std::shared_ptr<TFirma> m_firma;
    const int m_agenda;
    const bool m_reportMode;
    TUser m_user;
    TransferSettings m_settings;
    LocalFileMatcher m_matcher;
    QDate m_from, m_to;
    int m_sortColumn = ColumnDate;
    bool m_sortAscending = false;
    QSet<QString> m_deleted;
    QByteArray m_answer;
    std::shared_ptr<const ReqListResult> m_lastResult;
    bool m_protocolShown = false;
    bool m_loadedOnce = false;

    std::unique_ptr<TReqList> m_request;
    TTicTac m_tictac;
    QTimer m_tickTimer;
    QElapsedTimer m_tickClock;

    PodaniListModel* m_model = nullptr;
    QTreeView* m_list = nullptr;
    QSplitter* m_splitter = nullptr;
    QTabWidget* m_status = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QStackedWidget* m_detail = nullptr;
    QTreeWidget* m_persons = nullptr;
    QPlainTextEdit* m_detailText = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_summary = nullptr;
};

} // namespace orvina::portal
