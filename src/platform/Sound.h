#pragma once
#include <QString>

namespace orvina {

// Plays a sound of the resource bundle ("WAV_DONE", ...) without waiting. Silent when sounds are
// switched off, when the sound is missing, or when the machine has no audio output.
void playSound(const QString& name, bool enabled);
bool hasAudioOutput();

} // namespace orvina
