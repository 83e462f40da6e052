#pragma once
#include "core/base/Types.h"

// Start-up's ad hoc step (online build): the network modules, and for a
// map other than the menu map the ad hoc session and its group, joined or
// made through the network-configuration dialog. A failure boots the menu
// map instead (FallBackToMenuMap).

// The boot goes to the menu map: the command line becomes
// "menumap01.jexmap " followed by the old line from its first "-", the map
// name "menumap01", listen and joined off, the menu-map flag set, and
// "?QTP=6" at the end of the line (the front end then reports the network
// failure). Falling back again leaves the line as it is.
void FallBackToMenuMap();

// The ad hoc group a boot uses and the dialog's action: a listen host's is
// its adapter address's bytes 2 to 5 as eight upper-case hex digits (action
// 1); a joined client's the eight hex digits of the host's address just in
// front of the map name on its command line (blanks and "/" before the map
// skipped, the separators between the digit pairs dropped; action 2);
// otherwise "QORLEVEL" (action 0). False, with "QORLEVEL" and action 0,
// when the address cannot be read or the map is not on the line.
bool ChooseAdhocGroup(TCHAR Group[9], INT& Action);

// The step itself: the modules load (a failure falls back); past the menu
// map the session starts (a failure falls back), the group is chosen, the
// dialog runs once, and after 100 ms the session must be connected (else
// fall back). A boot that ends on the menu map shuts the session down.
// Standard output gets the group and whether it connected, and the new
// command line after a fall-back.
void RunAdhocBootStep();
