/*
 * Produces and checks the stored password format with OpenSSL. hash draws a random salt and
 * derives a key by PBKDF2-HMAC-SHA256. matches re-derives the key using the salt and count read
 * from the stored text and compares the two keys in constant time. A failure of RAND_bytes or of
 * the derivation throws FieldpostError instead of returning a value.
 */
#include "sync/PasswordHash.h"

#include "base/Errors.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {
const QString kScheme = QStringLiteral("PBKDF2-SHA256");
constexpr int kIterations = 60000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// a stored count beyond this is not ours and would stall the login
constexpr int kMostIterations = 10000000;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                          iterations, EVP_sha256(), kKeyBytes,
                          reinterpret_cast<unsigned char*>(key.data())) != 1)
        throw FieldpostError(QStringLiteral("The password could not be hashed (OpenSSL PBKDF2 failed)."));
    return key;
}
} // namespace

namespace PasswordHash {

QString hash(const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
        throw FieldpostError(QStringLiteral("No random salt for the password (OpenSSL RAND_bytes failed)."));
    // With 16 salt bytes and a 32-byte key, the base64 fields are 24 and 44 characters long;
    // base64 never contains '$', so the split in matches finds exactly four parts.
    return QStringList{kScheme, QString::number(kIterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, kIterations).toBase64())}
        .join(u'$');
}

bool isHash(const QString& stored)
{
    return stored.startsWith(kScheme + u'$');
}

bool matches(const QString& stored, const QString& typed)
{
    if (!isHash(stored))
        return stored == typed;
    const QStringList parts = stored.split(u'$');
    bool ok = false;
    // The count comes from the stored text, so hashes made with another count still verify.
    const int iterations = parts.value(1).toInt(&ok);
    if (parts.size() != 4 || !ok || iterations < 1 || iterations > kMostIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray key = derive(typed, salt, iterations);
    // The size test comes first because CRYPTO_memcmp reads key.size() bytes from both buffers.
    return expected.size() == key.size() &&
           CRYPTO_memcmp(expected.constData(), key.constData(), size_t(key.size())) == 0;
}

} // namespace PasswordHash
