#pragma once
#include "core/object/CoreClasses.h"

class APlayerController;

// A player controller's input object: once a frame it turns the raw stick
// values the input bindings wrote into the controller into the movement
// and view inputs the player's move consumes (held and tapped directions,
// field-of-view scaling, turn and look ramps, sustained movement, the
// key-action locks and view centring), and it detects the double tap of a
// direction.
class UPlayerInput : public UObject
{
	DECLARE_CLASS(UPlayerInput, UObject, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/PlayerInputMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UPlayerInput()
	{}

	// The tap-move states of the controller's TapMoveState: a pending
	// direction (left, right, forward, back), the move in progress (set by
	// script) and the finished move waiting to re-arm.
	static constexpr BYTE TAP_None = 0;
	static constexpr BYTE TAP_Left = 1;
	static constexpr BYTE TAP_Right = 2;
	static constexpr BYTE TAP_Forward = 3;
	static constexpr BYTE TAP_Back = 4;
	static constexpr BYTE TAP_InProgress = 5;
	static constexpr BYTE TAP_Finished = 6;
	// Seconds a finished tap move waits before the next may start.
	static constexpr FLOAT TapRearmSeconds = 0.35f;

	// The frame's input step, right after the player's input device was
	// read.
	void ProcessInput(APlayerController* PC, FLOAT DeltaTime);
	// The tap move that fires this frame (a direction on the second tap
	// within the window; TAP_InProgress while one runs), else TAP_None.
	BYTE CheckTapMove(APlayerController* PC, FLOAT DeltaTime);

	DECLARE_NATIVE(execPlayerInput)
};

// The player input's natives by registered name, or null.
struct FNativeRow;
FNativeRow* FindPlayerInputNative(const TCHAR* Name);
