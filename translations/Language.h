#pragma once

#include <QString>

class QCoreApplication;

// The user's language for both programs: our catalogue and Qt's own, chosen as
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG say. English, the language the texts
// are written in, needs no catalogue.
namespace Language {

// Installs the catalogues of the first language the user asks for that we ship,
// stopping at English or the C locale; returns that language ("de", "fr", ...)
// or an empty string when the texts stay as they are written.
QString install(QCoreApplication &app);

} // namespace Language
