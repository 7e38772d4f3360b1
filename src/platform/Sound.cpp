#include "platform/Sound.h"

#include "platform/ResourceLibrary.h"

#include <QCoreApplication>

namespace orvina {

namespace {
SoundOutput* g_output = nullptr;
} // namespace

void installSoundOutput(SoundOutput* output)
{
    g_output = output;
}

bool hasAudioOutput()
{
    return g_output && g_output->available();
}

void playSound(const QString& name, bool enabled)
{
    if (!enabled || !QCoreApplication::instance() || ResourceLibrary::instance().sound(name).isEmpty())
        return;
    if (!hasAudioOutput())
        return;
    g_output->play(name);
}

} // namespace orvina
