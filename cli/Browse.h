#pragma once

class QIODevice;
struct Options;

// tandem-cli browse: the servers announced on the local network, one a line
// ("nickname<TAB>host<TAB>address<TAB>port", the same cleaned text the Connect
// window suggests), after looking for as long as asked. Returns the exit status.
int browseServers(const Options &options, QIODevice *out, QIODevice *err);
