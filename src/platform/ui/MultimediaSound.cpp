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
    // One sound at a time: the one still playing stops before the next starts.
    for (QSoundEffect* playing : std::as_const(m_effects))
        if (playing->isPlaying())
            playing->stop();
    QSoundEffect*& effect = m_effects[name];
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl(QStringLiteral("qrc:/ovres/wave/") + name));
    }
    effect->play();
}

} // namespace orvina
