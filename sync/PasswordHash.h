#pragma once

#include <QString>

// Passwords kept as salted PBKDF2-HMAC-SHA256 hashes, never in clear:
// "PBKDF2-SHA256$iterations$salt$key" with salt and key in base64.
namespace PasswordHash {
QString hash(const QString& password);
bool isHash(const QString& stored);
// Whether the typed text is the password; a stored value that is no hash is compared as it is,
// so a value put in by hand still works until it is converted.
bool matches(const QString& stored, const QString& typed);
} // namespace PasswordHash
