#pragma once

class UClass;

// The player controller's key bytes in script, which its input finds by
// name: "KeySeen" (256 bytes by key code; each event of a key sets its
// byte) and "KeyBlocked" (256 bytes; a nonzero byte swallows the key's
// events), in the controller's reserve of script-only values. False when
// the reserve's first member is missing or the bytes would not fit it.
bool AddPlayerKeyBytesScript(UClass* PlayerController);
