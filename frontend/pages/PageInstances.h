#pragma once
#include "core/base/Types.h"

#include <string>

class OrvelInstance;
class OrvelPage;

// What the screens do with the instances of their pages: find one by the
// hash of its name (or its bare id) anywhere in the page, show or hide it
// (its visible bit), and set the text it shows: a text element's own
// string ('|' a line break), or a button's label.
OrvelInstance* FindPageInstance(OrvelPage* Page, const char* Name);
OrvelInstance* FindPageInstance(OrvelPage* Page, DWORD Id);
void ShowInstance(OrvelInstance* Instance, bool bShow);
void SetInstanceText(OrvelInstance* Instance, const char16_t* Text);
// The same for a narrow text, each byte one character (Latin-1).
void SetInstanceNarrowText(OrvelInstance* Instance, const char* Text);
std::u16string WidenLatin1(const char* Text);
// The text an instance shows, each character past Latin-1 a '?': a
// button's label (its own text, else its first text's), or a text
// element's string ("" for anything else).
std::string ShownNarrowText(OrvelInstance* Instance);
// An instance's element position in the page's pixels (the origin for
// an instance without an element), and the element moved there.
struct OrvelPoint;
OrvelPoint InstancePosition(OrvelInstance* Instance);
void MoveInstance(OrvelInstance* Instance, const OrvelPoint& Point);
// The focused look of an instance on or off (nothing for an instance that
// takes no focus).
void SetFocusLook(OrvelInstance* Instance, bool bFocused);
