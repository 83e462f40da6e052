#pragma once
#include "core/object/CoreClasses.h"
#include "core/object/NativeMembers.h"
#include "core/script/Script.h"
#include "core/math/Rotator.h"
#include "core/math/Vector.h"

class AActor;
class UInteractionMaster;

// The common base of the interactions and their master; the script class
// declares the key enumeration "EInputKey" that the input object reads.
class UInteractions : public UObject
{
	DECLARE_CLASS(UInteractions, UObject, UObject)
public:
	static const FNativeMemberList MemberList;
	UInteractions() {}
};

// The fields a cursor-steering interaction's class declares after the
// interaction's own: the cursor on the screen, the player controller
// whose pawn aims, and the aim's results.
struct FInteractionCursorAim
{
	FLOAT CursorX;
	FLOAT CursorY;
	AActor* AimController;
	AActor* AimTarget;
	FVector AimLocation;
};

// An object that receives typed characters, key events, messages, ticks
// and drawing calls from the interaction master, shared by the game or
// owned by one viewport.
class UInteraction : public UInteractions
{
	DECLARE_CLASS(UInteraction, UInteractions, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/InteractionMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	UInteraction()
	{}

	// The native handlers the master calls on interactions with
	// bNativeDispatch instead of script events. Key and action (and the
	// typed character) may be changed for the handlers after this one;
	// the booleans answer whether the event was consumed.
	virtual void HandleMessage(const FString& Text, FLOAT Life);
	virtual bool HandleKeyType(BYTE& Key, const FString& Text);
	virtual bool HandleKeyEvent(BYTE& Key, BYTE& Action, FLOAT Delta);
	virtual void HandleTick(FLOAT DeltaTime);
	virtual void HandlePreRender(UObject* Canvas);
	virtual void HandlePostRender(UObject* Canvas);

	// The cursor-aim fields of the interaction's class, or null for a
	// class that declares none (every class that sets bCursorAim declares
	// them).
	virtual FInteractionCursorAim* GetCursorAim() { return nullptr; }

	// The viewport the interaction works on: its own, else the first of
	// its master's client; null without either.
	UObject* GetWorkingViewport() const;

	// Screen projection through the working viewport's camera: a world
	// point to the 480 x 272 screen, a screen point to a unit direction
	// from the camera. Without a camera location or rotation the view
	// controller's own are used.
	FVector ProjectToScreen(const FVector& Location, const FVector* CameraLocation = nullptr, const FRotator* CameraRotation = nullptr);
	// Projects Count 16-byte points in place (-1: all of them) from the
	// controller's last computed view.
	void ProjectPointsToScreen(TArray<FVector>& Points, INT Count = -1);
	FVector ScreenDirection(const FVector& Screen, const FVector* CameraLocation = nullptr, const FRotator* CameraRotation = nullptr);

	// Cursor aim: the aim location and target from the cursor, and the
	// mouse axes that move the cursor (true when the event moved it).
	void UpdateCursorAim();
	void UpdateCursorAim(FInteractionCursorAim& Aim);
	bool CursorAimAxis(BYTE Key, BYTE Action, FLOAT Delta);

	// Runs a console command through the master (0 without one).
	UBOOL ConsoleCommand(const TCHAR* Command);
	// Flips the working viewport's joystick adaptor mode between 0 and 1.
	void ToggleJoystickAdaptor();

	DECLARE_NATIVE(execInitialize)
	DECLARE_NATIVE(execConsoleCommand)
	DECLARE_NATIVE(execWorldToScreen)
	DECLARE_NATIVE(execScreenToWorld)
	DECLARE_NATIVE(execToggleJoysticAdaptor)
};

// The interaction that drives the menus; the game engine's start-up starts
// it once and hands it to the viewport.
class UBaseGUIController : public UInteraction
{
	DECLARE_CLASS(UBaseGUIController, UInteraction, UObject)
public:
	static const FNativeMemberList MemberList;
	UBaseGUIController() {}

	// Sets bInitialised and sends "InitializeController" (the other name
	// of this operation is InitializeController).
	virtual void StartController();
};

// The natives of the interaction classes by their registered names, or
// null.
struct FNativeRow;
FNativeRow* FindInteractionNative(const TCHAR* Name);
