#pragma once

class RemoteLink;
class Settings;

// The account's record at the laboratory, copied into the USER.* settings.
namespace AccountInfo {
// True when the account's row was found and stored; the password arrives in clear and is stored
// as a hash. False, storing nothing, when the query fails, finds no row or the account number
// is not a whole number.
bool LoadAccountInfo(RemoteLink& link, Settings& settings);
} // namespace AccountInfo
