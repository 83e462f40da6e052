// The script natives of the interaction classes and their master.
#include "core/base/OutputDevice.h"
#include "core/script/NativeOperands.h"
#include "core/script/ScriptTokens.h"
#include "engine/framework/InteractionMaster.h"

// Each native runs this once after its last operand and before its work, even when it takes no
// operands. Without it the script would go on reading in the middle of the call.
#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// An optional vector or rotator operand: false when the call left it
	// out, as an empty operand or by ending its operands before it.
	template<class T, class TRead> bool ReadOptional(FFrame& Stack, T& Out, TRead Read)
	{
		// The token is looked at before Read moves the stream past it. Read also runs for an empty
		// operand, to step over it, and its value is then dropped: Out keeps what it had, so
		// callers must go by the returned bool.
		const BYTE Next = Stack.PeekByte();
		const bool Given = Next != EX_Nothing && Next != EX_EndFunctionParms;
		const T Value = Read(Stack);
		if (Given)
			Out = Value;
		return Given;
	}
}

DWORD UInteraction::execInitialize(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	UInteraction* Self = (UInteraction*)Context;
	// The flag and the state frame come before the event, so script code in "Initialized" finds
	// both in place.
	Self->InteractionFlags |= bInitialised;
	GlobalLog->Log("PSP GUI System Initialized");
	Self->CreateStateFrame();
	CallEventWith(Self, FName("Initialized"), nullptr, 0);
	return NR_NoValue;
}

DWORD UInteraction::execConsoleCommand(UObject* Context, FFrame& Stack, void* Result)
{
	// This holds the text for the whole call, since the pointer passed on below points into it.
	FStringParm Command;
	ReadStringParm(Stack, Command);
	P_FINISH;
	return PutBool(Result, ((UInteraction*)Context)->ConsoleCommand(*Command) != 0);
}

DWORD UInteraction::execWorldToScreen(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector Location = ReadVectorParm(Stack);
	FVector CameraLocation;
	FRotator CameraRotation;
	// Each read moves the stream, so the operands are read in separate statements in the order of
	// the script's parameters. As arguments of one call their order would not be fixed.
	const bool HasLocation = ReadOptional(Stack, CameraLocation, &ReadVectorParm);
	const bool HasRotation = ReadOptional(Stack, CameraRotation, &ReadRotatorParm);
	P_FINISH;
	return PutVector(Result, ((UInteraction*)Context)->ProjectToScreen(Location, HasLocation ? &CameraLocation : nullptr, HasRotation ? &CameraRotation : nullptr));
}

DWORD UInteraction::execScreenToWorld(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector Screen = ReadVectorParm(Stack);
	FVector CameraLocation;
	FRotator CameraRotation;
	// Either operand may be given alone: with only a rotation, ScreenDirection gets a null
	// location and keeps the controller's own.
	const bool HasLocation = ReadOptional(Stack, CameraLocation, &ReadVectorParm);
	const bool HasRotation = ReadOptional(Stack, CameraRotation, &ReadRotatorParm);
	P_FINISH;
	return PutVector(Result, ((UInteraction*)Context)->ScreenDirection(Screen, HasLocation ? &CameraLocation : nullptr, HasRotation ? &CameraRotation : nullptr));
}

DWORD UInteraction::execToggleJoysticAdaptor(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((UInteraction*)Context)->ToggleJoystickAdaptor();
	return NR_NoValue;
}

DWORD UInteractionMaster::execTravel(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	FStringParm URL;
	ReadStringParm(Stack, URL);
	P_FINISH;
	((UInteractionMaster*)Context)->Travel(*URL);
	return NR_NoValue;
}

namespace
{
	// Rows are found by their text, so a name must match what the script side asks for, letter by
	// letter. The null row ends the table, and new rows go before it.
	FNativeRow InteractionNatives[] = {
		{"intUInteractionexecInitialize", &UInteraction::execInitialize, nullptr},
		{"intUInteractionexecConsoleCommand", &UInteraction::execConsoleCommand, nullptr},
		{"intUInteractionexecWorldToScreen", &UInteraction::execWorldToScreen, nullptr},
		{"intUInteractionexecScreenToWorld", &UInteraction::execScreenToWorld, nullptr},
		{"intUInteractionexecToggleJoysticAdaptor", &UInteraction::execToggleJoysticAdaptor, nullptr},
		{"intUInteractionMasterexecTravel", &UInteractionMaster::execTravel, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindInteractionNative(const TCHAR* Name)
{
	return FindNativeRow(InteractionNatives, Name);
}
