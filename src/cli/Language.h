#pragma once
// The language of the program's own texts: Czech when the user's locale for messages is Czech
// (LC_ALL, else LC_MESSAGES, else LANG, as the C library chooses), English otherwise. One language
// per run: everything the program words itself comes in it.
#include <QString>
#include <QStringList>

namespace orvina::cli {

enum class Language { English, Czech };

// The language that the environment asks for.
Language languageOf(const QString& lcAll, const QString& lcMessages, const QString& lang);
Language environmentLanguage();

// Installs the translation of the environment's language into the application (after the
// application object exists); the language of the run from then on.
void installTranslation();
Language runLanguage();

// A text that the windows' libraries hold in Czech: as it is in a Czech run, its English words
// otherwise.
// `args` fill the English words' %1, %2, ... (the Czech text comes filled in).
QString reused(const QString& czech, const char* english, const QStringList& args = {});

} // namespace orvina::cli
