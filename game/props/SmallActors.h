#pragma once
#include "engine/actor/GameClassBases.h"
#include "engine/actor/InventoryActors.h"

class APawn;

// Small actor classes of the game base package ("jexBase") whose behaviour
// lives in their script classes: the native side gives them their fields,
// and other code tests actors against them.

// A place or object an AI soldier acts on ("AIActionTarget").
class AAIActionTarget : public AActor
{
	DECLARE_CLASS(AAIActionTarget, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/props/AIActionTargetMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AAIActionTarget()
	{}
};

// What the player's aiming trace may hit on a soldier's behalf
// ("BulletListener"): ListenerPawn is the soldier.
class ABulletListener : public AActor
{
	DECLARE_CLASS(ABulletListener, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/props/BulletListenerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ABulletListener()
	{}
};

// A grenade that is only shown ("jexDummyGrenade").
class AjexDummyGrenade : public AActor
{
	DECLARE_CLASS(AjexDummyGrenade, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AjexDummyGrenade()
	{}
};

// The level's speech manager ("AISpeechManager"), which the level info names
// (SpeechManager) and which receives "PlaySpeech"; the script keeps its
// three record lists.
class AAISpeechManager : public AIAISpeechManager
{
	DECLARE_CLASS(AAISpeechManager, AIAISpeechManager, UObject)
public:
#define NATIVE_MEMBER_FILE "game/props/AISpeechManagerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AAISpeechManager()
	{}
};

// The game's ammunition ("jexAmmo").
class AjexAmmo : public AAmmunition
{
	DECLARE_CLASS(AjexAmmo, AAmmunition, UObject)
public:
#define NATIVE_MEMBER_FILE "game/props/JexAmmoMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexAmmo()
	{}
};

// The base of the game's usable items ("jexUsableItem"), the hand grenade
// among them; its script's "Prepare" readies a use.
class AjexUsableItem : public APowerups
{
	DECLARE_CLASS(AjexUsableItem, APowerups, UObject)
public:
#define NATIVE_MEMBER_FILE "game/props/JexUsableItemMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexUsableItem()
	{}

	// The animation of one use (thrown backwards when bBackward); the
	// empty name here, items answer their own.
	virtual FName GetUseAnim(UBOOL bBackward);
};
