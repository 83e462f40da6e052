#pragma once
#include "engine/actor/GameInfoLink.h"
#include "engine/actor/InfoActors.h"

class UISeeAndSuppressCache;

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
	// Whether Viewer may watch ViewTarget (bOnlySpectator: the viewer
	// only spectates); the game modes decide.
	virtual UBOOL CanSpectate(AActor* Viewer, UBOOL bOnlySpectator, AActor* ViewTarget)
	{
		(void)Viewer;
		(void)bOnlySpectator;
		(void)ViewTarget;
		return 1;
	}
	// The kill message with its first "%k" replaced by KillerName and
	// then its first "%o" by VictimName.
	static FString ParseKillMessage(const FString& KillerName, const FString& VictimName, const FString& KillMessage);

	DECLARE_NATIVE(execCanSpectate)
	DECLARE_NATIVE(execPreServerTravel)
	DECLARE_NATIVE(execGetNetworkNumber)
	DECLARE_NATIVE(execParseKillMessage)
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
	// The bits of MoveFlags.
	static constexpr DWORD MOVE_Run = 1u << 0;
	static constexpr DWORD MOVE_Crouch = 1u << 1;
	static constexpr DWORD MOVE_JumpPressed = 1u << 2;
	static constexpr DWORD MOVE_Secondary = 1u << 3;
	ASavedMove()
	{}
};
