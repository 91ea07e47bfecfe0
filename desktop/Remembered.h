#pragma once

#include <QString>

// What the program keeps from one run to the next, in the user's config folder
// ($XDG_CONFIG_HOME/tandem/tandem.conf): the nickname, the server's address, and
// where the file dialogs were last. Off until the program turns it on, so that a
// window made elsewhere (a test) neither reads nor writes the user's settings.
namespace Remembered {

inline constexpr char kNickname[] = "nickname";
inline constexpr char kServerAddress[] = "serverAddress";
inline constexpr char kOpenFolder[] = "openFolder";
inline constexpr char kSaveFolder[] = "saveFolder";

void enable(bool on = true);
bool enabled();
// The text kept under key; empty when there is none or nothing is remembered.
QString text(const char *key);
// Keeps value under key. When the settings file cannot be written nothing is
// kept, and stderr says so once.
void keep(const char *key, const QString &value);
// The folder kept under key when it still exists, else empty.
QString folder(const char *key);

} // namespace Remembered
