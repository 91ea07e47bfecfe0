/*
 * Computes a running SHA-256 over bytes added piece by piece and gives it as hex text, using
 * OpenSSL when TANDEM_HAVE_OPENSSL is defined and Qt's own hash otherwise. Both variants keep
 * their context in State, so callers see the same methods.
 */
#include "Sha256.h"

#ifdef TANDEM_HAVE_OPENSSL
#include <openssl/evp.h>

struct Sha256::State
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

Sha256::Sha256()
    : m_state(std::make_unique<State>())
{
    // A new OpenSSL context has no algorithm yet, so it must be initialised before the first
    // add().
    reset();
}

void Sha256::reset()
{
    EVP_DigestInit_ex(m_state->context, EVP_sha256(), nullptr);
}

void Sha256::add(QByteArrayView bytes)
{
    EVP_DigestUpdate(m_state->context, bytes.data(), size_t(bytes.size()));
}

QByteArray Sha256::hex() const
{
    // Finishing a copy leaves the running digest as it is.
    EVP_MD_CTX *copy = EVP_MD_CTX_new();
    EVP_MD_CTX_copy_ex(copy, m_state->context);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(copy, digest, &length);
    EVP_MD_CTX_free(copy);
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

#else
#include <QCryptographicHash>

struct Sha256::State
{
    QCryptographicHash hash{QCryptographicHash::Sha256};
};

Sha256::Sha256()
    : m_state(std::make_unique<State>())
{
}

void Sha256::reset()
{
    m_state->hash.reset();
}

void Sha256::add(QByteArrayView bytes)
{
    m_state->hash.addData(bytes);
}

QByteArray Sha256::hex() const
{
    return m_state->hash.result().toHex();
}
#endif

// Defaulted here, where State is complete, because deleting it needs its full definition.
Sha256::~Sha256() = default;
