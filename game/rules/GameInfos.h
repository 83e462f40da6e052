#pragma once
#include "engine/actor/GameInfos.h"

// The game's rule classes of "jexGameplay": the game infos a map names for
// its rules. Their rules are script; the native side holds their texts and
// decides who may watch whom (CanSpectate).

typedef FString FGameInfoTexts3[3];
typedef FString FGameInfoTexts4[4];
typedef FString FGameInfoTexts10[10];

// The multiplayer base ("WargameMPGameInfo"): the engine's answer, every
// viewer may watch every target.
class AWargameMPGameInfo : public AGameInfo
{
	DECLARE_CLASS(AWargameMPGameInfo, AGameInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "game/rules/WargameMPGameInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWargameMPGameInfo()
	{}
};

// The story rules ("WargameGameInfo"): a controller may be watched when its
// player takes part (has a replication info without bOnlySpectator); any
// other actor by a viewer that only spectates, or by anyone in a game
// without network (the level's NetPlayMode 0).
class AWargameGameInfo : public AWargameMPGameInfo
{
	DECLARE_CLASS(AWargameGameInfo, AWargameMPGameInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "game/rules/WargameGameInfoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWargameGameInfo()
	{}
	UBOOL CanSpectate(AActor* Viewer, UBOOL bOnlySpectator, AActor* ViewTarget) override;
};

// A multiplayer game ("WargameMultiplayer"): a spectating viewer (state
// "BaseSpectating" or below it, or "GameEnded") watches any controller with
// a living pawn; a playing one only living soldiers of a multiplayer unit
// of its own team that are not a player's own.
class AWargameMultiplayer : public AWargameGameInfo
{
	DECLARE_CLASS(AWargameMultiplayer, AWargameGameInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "game/rules/WargameMultiplayerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWargameMultiplayer()
	{}
	UBOOL CanSpectate(AActor* Viewer, UBOOL bOnlySpectator, AActor* ViewTarget) override;
};

// A team game ("WargameTeamGame"): a viewer that only spectates watches
// anything but a controller whose player does not take part; any other
// viewer only players of its own team.
class AWargameTeamGame : public AWargameGameInfo
{
	DECLARE_CLASS(AWargameTeamGame, AWargameGameInfo, UObject)
public:
#define NATIVE_MEMBER_FILE "game/rules/WargameTeamGameMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AWargameTeamGame()
	{}
	UBOOL CanSpectate(AActor* Viewer, UBOOL bOnlySpectator, AActor* ViewTarget) override;
};
