#pragma once

// The host's settings: environment variables named QOR_* (the README
// lists them). Answers the setting's text, or null when it is not set.
// The text stays valid until the setting changes.
const char* PlatformGetSetting(const char* Name);

// Names a refused setting on standard error, as every setting is named:
// The setting NAME="TEXT" is not FORM; it is not used. Each text of a
// setting is named once a process, however often it is read. A null Text
// keeps a secret out of the message: the setting is named without it.
void PlatformWarnRefusedSetting(const char* Name, const char* Text, const char* Form);

// A whole-number setting from Min to Max, in decimal digits (a leading
// minus where Min is below 0). Answers true with Out set when it holds
// such a number; false when it is not set, is empty or is refused (named
// by the warning above, Out left alone).
bool PlatformNumberSetting(const char* Name, int Min, int Max, int& Out);
