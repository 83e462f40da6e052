#pragma once

// The host's settings: environment variables named QOR_* (the README
// lists them). Answers the setting's text, or null when it is not set.
// The text stays valid until the setting changes.
const char* PlatformGetSetting(const char* Name);
