#pragma once
// A failure of an import with the message the user sees.
#include <QString>
#include <stdexcept>

namespace orvina {

namespace db {
class FbError;
}

class ImportFailure : public std::runtime_error {
public:
    explicit ImportFailure(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// "[SQLCode=%d, GDSCode=%d]" and the server's own text.
QString databaseErrorText(const db::FbError& error);

} // namespace orvina
