#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// SHA-256 of bytes fed in pieces. A transfer hashes every chunk as it passes, so
// the hash must cost far less than a chunk's round trip: OpenSSL's, which uses the
// processor's SHA instructions, when the build found it; Qt's otherwise.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void reset();
    void add(QByteArrayView bytes);
    // The digest of everything added since the last reset, as lower-case hex.
    QByteArray hex() const;
    // The digest without the bytes of the last add(): what a peer that refused
    // them holds. Keeping it costs a copy of the state per add, no second hash.
    QByteArray hexWithoutLast() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
