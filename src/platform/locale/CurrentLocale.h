#pragma once

// Questions about the current locale (QLocale's default), the input of the
// texts that exist in an English and a Spanish version in code.
namespace CurrentLocale {

// True when the current locale's language code starts with "es".
bool isSpanish();

} // namespace CurrentLocale
