#include "platform/SecretMasking.h"

#include <QRegularExpression>

namespace orvina {

bool isSecretName(const QString& name)
{
    static const QRegularExpression secret(
        QStringLiteral("pass|pwd|secret|token|key|auth|cred|cookie|session|private|signature|sig$"),
        QRegularExpression::CaseInsensitiveOption);
    return secret.match(name).hasMatch();
}

QString maskUserInfo(const QString& text)
{
    // "user:password@" before a host, with or without a scheme; a plain e-mail address has no colon.
    static const QRegularExpression userInfo(
        QStringLiteral(R"(((?:[A-Za-z][A-Za-z0-9+.-]*://)?)[^\s/@:=]+:[^\s/@]*@)"));
    QString masked = text;
    masked.replace(userInfo, QStringLiteral("\\1") + QLatin1String(kMask) + QLatin1Char('@'));
    return masked;
}

QString maskSecrets(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && isSecretName(line.left(equals).trimmed()))
            line = line.left(equals + 1) + QLatin1String(kMask);
        else
            line = maskUserInfo(line);
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList maskEnvironment(const QStringList& environment)
{
    QStringList masked;
    masked.reserve(environment.size());
    for (const QString& entry : environment)
        masked.append(maskSecrets(entry));
    return masked;
}

} // namespace orvina
