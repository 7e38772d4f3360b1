#pragma once
// The sounds of the window program, played with Qt Multimedia.
#include "platform/Sound.h"

#include <QHash>

class QSoundEffect;

namespace orvina {

class MultimediaSound : public SoundOutput {
public:
    bool available() override;
    void play(const QString& name) override;

private:
    // Owned by the application object, made on the first play of each sound.
    QHash<QString, QSoundEffect*> m_effects;
};

} // namespace orvina
