#include "platform/ui/MultimediaSound.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace orvina {

bool MultimediaSound::available()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void MultimediaSound::play(const QString& name)
{
    QSoundEffect*& effect = m_effects[name];
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl(QStringLiteral("qrc:/ovres/wave/") + name));
    }
    effect->play();
}

} // namespace orvina
