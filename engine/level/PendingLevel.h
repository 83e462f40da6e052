#pragma once
#include "engine/level/Level.h"

// The abstract base of a placeholder level that stands in for a map until
// a login (or a demo's playback) has what the map needs: the map comes
// from the server, the engine loads it once Welcomed is set and no package
// is still needed, and a non-empty ErrorText ends the pending level. Both
// executables register the class; only the online one has a subclass
// (UNetPendingLevel, net/login/NetPendingLevel.h).
class UPendingLevel : public ULevelBase
{
	DECLARE_CLASS(UPendingLevel, ULevelBase, UObject)
public:
	UBOOL Welcomed = 0;
	UBOOL JoinSent = 0;
	UBOOL LonePlay = 0;
	INT PackagesNeeded = 0;
	FString ErrorText;
	static const FNativeMemberList MemberList;

	UPendingLevel() {}
};
