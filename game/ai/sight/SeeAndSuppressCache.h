#pragma once
#include "engine/actor/GameClassBases.h"

// The level's cache of sight and suppression answers ("SeeAndSuppressCache"
// of "jexBase"), which the game info holds: its records and queries come
// with the sight code; until then it is the engine's base.
class USeeAndSuppressCache : public UISeeAndSuppressCache
{
	DECLARE_CLASS(USeeAndSuppressCache, UISeeAndSuppressCache, UObject)
public:
	static const FNativeMemberList MemberList;
	USeeAndSuppressCache()
	{}
};
