#pragma once
#include <QString>

namespace orvina {

// What plays the sounds of the resource bundle. The window program installs one (Qt Multimedia, see
// platform/ui/MultimediaSound.h); without one the machine counts as having no audio output, so the
// headless program neither loads the audio libraries nor asks for devices.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual bool available() = 0;
    virtual void play(const QString& name) = 0;
};
// nullptr removes it.
void installSoundOutput(SoundOutput* output);

// Plays a sound of the resource bundle ("WAV_DONE", ...) without waiting. Silent when sounds are
// switched off, when the sound is missing, or when the machine has no audio output.
void playSound(const QString& name, bool enabled);
bool hasAudioOutput();

} // namespace orvina
