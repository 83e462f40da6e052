#pragma once
#include "engine/actor/GameInfoLink.h"
#include "engine/actor/InfoActors.h"

// The game-class bases among the info actors: the game info whose game
// rules the game's packages bring, mutators, the internet info base and
// the saved moves of network play.
class AGameInfo : public AInfo
{
	DECLARE_CLASS(AGameInfo, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/GameInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AGameInfo()
	{}
	// Whether players may watch; the game modes decide.
	virtual UBOOL CanSpectate() { return 1; }
};

class AInternetInfo : public AInfo
{
	DECLARE_CLASS(AInternetInfo, AInfo, UObject)
public:
	static const FNativeMemberList MemberList;
	AInternetInfo()
	{}
};

class AMutator : public AInfo
{
	DECLARE_CLASS(AMutator, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/MutatorMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AMutator()
	{}
};

class ASavedMove : public AInfo
{
	DECLARE_CLASS(ASavedMove, AInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/SavedMoveMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ASavedMove()
	{}
};
