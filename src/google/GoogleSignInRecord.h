#pragma once

#include "platform/store/Date.h"

#include <QVariantMap>

class AppSettings;

// Writing a finished Google sign-in into the settings record, and wiping it
// on sign-out. The tokens go to the keychain through the record's accessors.
namespace GoogleSignInRecord {

// Reads "accessToken", "refreshToken", "email" (texts) and "expiresIn" (a
// whole number) from the user info of "googleAuthCompleted"; a missing entry
// or one of another type leaves the record untouched and gives false.
// Otherwise stores the tokens (an empty refresh token as none), the expiry
// now + expiresIn, the address, switches calendar sync on and the drive,
// e-mail and tasks sync off.
bool store(AppSettings *settings, const QVariantMap &userInfo, const Date &now);

// Clears the tokens, the expiry and the address and switches every sync off.
void clear(AppSettings *settings);

} // namespace GoogleSignInRecord
