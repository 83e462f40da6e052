#pragma once
#include "core/base/OutputDevice.h"
#include "core/object/CoreClasses.h"

class APlayerController;

// One player seat: the local viewport and each network connection derive
// from it. It ties the seat to the player controller that plays for it,
// takes the messages meant for that player, and is where a typed or bound
// console command enters the game: Exec offers the command to a fixed
// chain of handlers until one accepts it.
class UPlayer : public UObject, public FOutputDevice, public FExec
{
	DECLARE_CLASS(UPlayer, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/PlayerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UPlayer()
	{}
	~UPlayer() override;

	// The object's own serialisation only.
	void Serialize(FArchive& Ar) override;
	// Messages to the player; a seat without a screen or a link drops them.
	void Serialize(const TCHAR* Text, EName Event) override
	{
		(void)Text;
		(void)Event;
	}
	// While the main loop runs, the controller goes with its player (the
	// level destroys it, and with it its pawn, its replication info and
	// every actor those own) unless its PlayerMode keeps it; at start-up
	// and shutdown it is left to the level's own cleanup. Either way the
	// two no longer name each other.
	void Destroy() override;

	// Offers Cmd to, in turn: the controller's level, the game, the first
	// and second companion objects, the controller, its input object, the
	// pawn with its weapon and selected item, the engine, and the third
	// companion object; the first that accepts ends the walk. 1 when one
	// did, 0 otherwise (the caller reports an unknown command).
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	// The seat's input of a frame; the viewport gives it a body.
	virtual void UpdateInput(FLOAT DeltaSeconds) { (void)DeltaSeconds; }

	// PlayerMode values that keep the controller when its player goes.
	static constexpr INT KeepControllerModeA = 20;
	static constexpr INT KeepControllerModeB = 21;
};
