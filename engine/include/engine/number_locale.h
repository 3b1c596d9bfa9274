#pragma once
// The user's decimal separator for the numbers a player reads. Labels ask the C++ global locale
// for its decimal point (std::locale()); nothing sets that locale unless the app installs one.
namespace eng {

// Installs, as the C++ global locale, "C" with the decimal point of the user's locale (from
// LC_ALL, LC_NUMERIC or LANG) and no digit grouping. Only C++ number formatting changes: the C
// library stays in "C", so strtod, printf and the JSON readers and writers treat files the same
// on every machine. A user locale that is not installed falls back to "C" without a message.
// Returns the decimal point now in use.
char InstallUserNumberLocale();

// Puts the classic "C" locale back as the C++ global locale (for tests).
void InstallClassicNumberLocale();

}  // namespace eng
