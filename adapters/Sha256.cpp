/*
 * Keeps a running SHA-256 and a second digest one add() behind it, so the result can be read with
 * or without the newest piece while more is added. The build picks OpenSSL, which copies its state
 * before each piece, or Qt, which feeds the lagging hash later.
 */
#include "Sha256.h"

#ifdef TANDEM_HAVE_OPENSSL
#include <openssl/evp.h>

struct Sha256::State
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_MD_CTX *beforeLast = EVP_MD_CTX_new();
    ~State()
    {
        EVP_MD_CTX_free(context);
        EVP_MD_CTX_free(beforeLast);
    }
};

namespace {
QByteArray finishCopy(const EVP_MD_CTX *context)
{
    // Finishing a copy leaves the running digest as it is.
    EVP_MD_CTX *copy = EVP_MD_CTX_new();
    EVP_MD_CTX_copy_ex(copy, context);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(copy, digest, &length);
    EVP_MD_CTX_free(copy);
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}
} // namespace

Sha256::Sha256()
    : m_state(std::make_unique<State>())
{
    reset();
}

void Sha256::reset()
{
    EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr);
    // Until the first add(), both digests are that of empty input.
    EVP_MD_CTX_copy_ex(m_state->beforeLast, m_state->context);
}

void Sha256::add(QByteArrayView bytes)
{
    // Must come before the update, or hexWithoutLast() would include these bytes.
    EVP_MD_CTX_copy_ex(m_state->beforeLast, m_state->context);
    EVP_DigestUpdate(m_state->context, bytes.data(), size_t(bytes.size()));
}

QByteArray Sha256::hex() const
{
    return finishCopy(m_state->context);
}

QByteArray Sha256::hexWithoutLast() const
{
    return finishCopy(m_state->beforeLast);
}

#else
#include <QCryptographicHash>

struct Sha256::State
{
    QCryptographicHash hash{QCryptographicHash::Sha256};
    // Qt's hash cannot be copied: a second one runs one add() behind.
    QCryptographicHash beforeLast{QCryptographicHash::Sha256};
    QByteArray last;
};

Sha256::Sha256()
    : m_state(std::make_unique<State>())
{ }

void Sha256::reset()
{
    m_state->hash.reset();
    m_state->beforeLast.reset();
    m_state->last.clear();
}

void Sha256::add(QByteArrayView bytes)
{
    m_state->hash.addData(bytes);
    // After add("a") and add("b"), hash has "ab", beforeLast has "a" and last holds "b".
    m_state->beforeLast.addData(m_state->last);
    // A deep copy, since the caller's buffer may change before the next add().
    m_state->last = bytes.toByteArray();
}

QByteArray Sha256::hex() const
{
    return m_state->hash.result().toHex();
}

QByteArray Sha256::hexWithoutLast() const
{
    return m_state->beforeLast.result().toHex();
}
#endif

// Defined here because unique_ptr needs the complete State to delete it.
Sha256::~Sha256() = default;
