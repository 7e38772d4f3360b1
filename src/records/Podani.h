#pragma once
#include "records/Firma.h"

#include <QByteArray>

class QIODevice;

namespace orvina {

// The stored submission of a file and the portal's answer to it.
class TPodani {
public:
    explicit TPodani(int fileId) : soubor(fileId) {}

    int soubor;
    QByteArray submission;
    QByteArray response;
    bool submissionZip = false;
    bool responseZip = false;
    int responseCode = 0;
    int submissionCount = 0;

    // Reads the row; without one both streams stay empty.
    void Load(db::Attachment& database = appDatabase());
    QString GetSubmissionText() const;
    QString GetResponseText() const;
    void SetSubmissionText(const QString& text);
    void SetResponseText(const QString& text);
    bool SaveResponseTo(QIODevice& file) const;

    // zlib format, default level.
    static QByteArray compress(const QByteArray& data);
    static QByteArray decompress(const QByteArray& data); // empty when the data are broken
};

} // namespace orvina
