#pragma once
#include "core/base/Types.h"
#include "core/containers/String.h"

// A text from outside (a profile name, a peer's advert) put into a travel
// URL as one option's value: '?', '#', '/', '\\', '=', blanks and control
// characters become '_', so the text can neither end the map part, start
// another option nor bring a line break onto the next boot's command line.
// Every other character stays.
FString UrlOptionText(const TCHAR* Text);
// Whether Ch is one of the characters UrlOptionText replaces.
bool IsUrlBreakingChar(TCHAR Ch);
