#include "platform/Sound.h"

#include "platform/ResourceLibrary.h"

#include <QAudioDevice>
#include <QCoreApplication>
#include <QHash>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace orvina {

bool hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void playSound(const QString& name, bool enabled)
{
    if (!enabled || !QCoreApplication::instance() || ResourceLibrary::instance().sound(name).isEmpty())
        return;
    if (!hasAudioOutput())
        return;
    static QHash<QString, QSoundEffect*> effects;
    // One sound at a time: the one still playing stops before the next starts.
    for (QSoundEffect* playing : std::as_const(effects))
        if (playing->isPlaying())
            playing->stop();
    QSoundEffect*& effect = effects[name];
    if (!effect) {
        effect = new QSoundEffect(QCoreApplication::instance());
        effect->setSource(QUrl(QStringLiteral("qrc:/ovres/wave/") + name));
    }
    effect->play();
}

} // namespace orvina
