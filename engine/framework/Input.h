#pragma once
#include "core/object/CoreClasses.h"

class AActor;

// The key event types a viewport's input object sees.
enum EInputEventType
{
	IET_None = 0,
	IET_Press = 1,
	IET_Hold = 2,
	IET_Release = 3,
	IET_Axis = 4,
	IET_Held = 6,    // raw pad sample: the button is down this frame
	IET_NotHeld = 7, // raw pad sample: the button is up this frame
	IET_Tap = 8,     // released within 0.3 s
	IET_LongPress = 9,
};

// The key codes the engine itself relies on.
enum EInputKeyCode
{
	IK_Enter = 13,
	IK_JoyTriangle = 136, // first of the pad's buttons and axes
	IK_JoyCircle = 137,
	IK_JoyCross = 138,
	IK_JoySquare = 139,
	IK_JoyStart = 147,
	IK_JoyX = 152, // stick X
	IK_JoyY = 153, // stick Y, up positive
	IK_MouseX = 228,
	IK_MouseY = 229,
};

// The sizes of the input object's tables.
constexpr INT INPUT_KEY_COUNT = 255;
constexpr INT INPUT_ALIAS_COUNT = 40;
constexpr INT INPUT_KEY_GROUPS = 5;
constexpr INT INPUT_PAD_KEYS = 18;
// Buttons whose last-frame state is kept; codes past the last share it.
constexpr INT INPUT_BUTTON_HELD_COUNT = 16;
constexpr INT INPUT_AXIS_ENTRIES = 2 * INPUT_KEY_GROUPS;

// A command alias: a word that runs a command text.
struct FAlias
{
	FName Alias;
	FString Command;
};

// The input state a saved game's write and read keep aside: the game
// engine stashes it before it saves and puts it back after a load. It is
// process memory only, never part of the saved file.
struct FInputStash
{
	TArray<FName> BlockedNames;
	TArray<TArray<FName>> BlockActionStack;
	BYTE KeyDownTable[INPUT_KEY_COUNT] = {};
	BYTE ButtonHeld[INPUT_BUTTON_HELD_COUNT] = {};
	// Whole seconds per key, saturated at 255.
	BYTE KeyHoldSeconds[INPUT_KEY_COUNT] = {};
	bool Valid = false;
};

// A button held longer than this is a long press; released sooner, a tap.
constexpr FLOAT INPUT_LONG_PRESS_SECONDS = 0.3f;

// Whether Key is one of the pad's buttons and axes (bound per key group).
inline bool IsInputPadKey(INT Key) { return Key >= IK_JoyTriangle && Key < IK_JoyTriangle + INPUT_PAD_KEYS; }

typedef FAlias FInputAliasTable[INPUT_ALIAS_COUNT];
typedef FString FInputKeyCommands[INPUT_KEY_COUNT];
typedef FString FInputPadCommands[INPUT_KEY_GROUPS][INPUT_PAD_KEYS];
typedef TMap<FName, INT> FInputActionMap;
typedef TArray<TArray<FName>> FInputActionStack;
typedef BYTE FInputKeyBytes[INPUT_KEY_COUNT];
typedef FLOAT FInputKeyFloats[INPUT_KEY_COUNT];
typedef BYTE FInputButtonBytes[INPUT_BUTTON_HELD_COUNT];
typedef BYTE FInputAxisBytes[INPUT_AXIS_ENTRIES];
typedef FLOAT FInputAxisFloats[INPUT_AXIS_ENTRIES];
typedef INT FInputAxisInts[INPUT_AXIS_ENTRIES];
typedef FString FInputAxisStrings[INPUT_AXIS_ENTRIES];

// The input properties (flag PF_Input) of a class and its super classes,
// own fields first.
typedef TArray<UProperty*> FInputPropertyList;

class UByteProperty;

// What the input reads of a player controller's class each frame, worked
// out from its fields once: the key bytes its script declares (one "seen"
// byte and one "blocked" byte per key code, the menu-focus byte; null where
// the class has none) and the offsets of its byte and float input
// properties. Held for one class at a time and worked out again when the
// class or GetStructLayoutGeneration differs from the one it holds.
struct FInputClassFields
{
	static constexpr INT MAX_LISTED = 64;
	UClass* Class = nullptr;
	DWORD Generation = 0;
	UByteProperty* KeySeen = nullptr;
	UByteProperty* KeyBlocked = nullptr;
	UByteProperty* MenuFocus = nullptr;
	// The input properties' offsets by kind, in the fields' order; a class
	// with more than MAX_LISTED of a kind is walked instead (Listed false).
	bool Listed = false;
	INT NumBytes = 0;
	INT NumFloats = 0;
	INT ByteOffsets[MAX_LISTED] = {};
	INT FloatOffsets[MAX_LISTED] = {};
};

// The fields of Class (null: none of them).
const FInputClassFields& InputClassFieldsOf(UClass* Class);

// One viewport's input object: the command text bound to each key and, per
// key group, to the pad's buttons and stick, the aliases, the key-down
// table and hold timers, the parsed stick settings, and the two action
// tables through which the player controller blocks or watches commands.
// The configuration comes from the user ini (section "Engine.Input").
class UInput : public USubsystem
{
	DECLARE_CLASS(UInput, USubsystem, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/framework/InputMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Strings, maps and tables are built here; the key tables and the
	// stick settings keep what the class defaults gave the new object.
	UInput();
	~UInput() override;

	// Declares the configuration properties on the class (once), links
	// them and loads the user ini into the class defaults, whose hold
	// times and parsed-stick flags then start cleared. The game engine
	// calls it once before any viewport exists.
	static void DeclareConfigProperties();

	void Serialize(FArchive& Ar) override;
	void Tick(FLOAT DeltaTime) override { (void)DeltaTime; }
	virtual void AttachToViewport(UObject* InViewport);
	// Input commands and aliases; 1 when the command was one of them.
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	// Keeps the key-down table: 1 when the event goes on.
	virtual UBOOL UpdateKeyDown(INT Key, INT Action);
	// Runs the pad command text bound to Key in the present key group
	// (known elsewhere as ProcessEvent). 1 when it ran or the key is
	// blocked by the controller.
	virtual UBOOL RunKeyBinding(FOutputDevice& Ar, INT Key, INT Action, AActor* Controller, FLOAT Delta);
	// Drives the stick's input property from its parsed "AXIS" binding.
	virtual UBOOL ApplyStickAxis(INT Key, FLOAT Value, FLOAT Delta);
	// Once a frame: holds the keys that are down; a Delta of -1 (the
	// viewport's reset) zeroes the controller's float input properties.
	virtual void UpdateHeldKeys(FLOAT Delta);
	virtual void ClearInputState();
	// The key's name without "IK_" (ring text), or "" for no name.
	virtual const TCHAR* KeyCodeToName(INT Key);
	virtual FString KeyCodeToDisplayName(INT Key);
	virtual UBOOL KeyNameToCode(const TCHAR* Name, INT& Key);
	// The address of the actor's byte (float) input property of that name,
	// or null.
	virtual BYTE* FindInputByte(UObject* Actor, const TCHAR* Name);
	virtual FLOAT* FindInputFloat(UObject* Actor, const TCHAR* Name);
	// Runs a command text line by line as the present event selects the
	// lines; RunAll runs lines no modifier selects as written.
	virtual void RunCommandLines(const TCHAR* Text, FOutputDevice& Ar, UBOOL RunAll);

	static void GetInputPropertyList(UClass* InClass, FInputPropertyList& Out);

	// The player controller's action tables.
	void PushBlockedActions();
	void PopBlockedActions();

	// Keeps the input state aside across a saved game's write and read.
	void StashInputState(FInputStash& Stash) const;
	void RestoreStashedInputState(const FInputStash& Stash);

	// The enumeration that names the key codes ("EInputKey" of the script
	// class "Interactions"), or null.
	static UEnum* FindInputKeyEnum();

private:
	// The view actor of the viewport, or null.
	AActor* GetViewActor() const;
	// The controller's float input value that the parsed axis entry drives
	// (AxisTarget), or null; found by name once per class and text.
	FLOAT* FindAxisTarget(AActor* Controller, INT Entry);
	// Zeroes Actor's input properties of class Kind (byte or float).
	static void ClearInputValues(AActor* Actor, UClass* Kind);
	UBOOL ExecInputCommand(const TCHAR* Cmd, FOutputDevice& Ar);
	UBOOL ExecAlias(const TCHAR* Cmd, FOutputDevice& Ar);
};

// The stick shaping of an "AXIS" binding: Value beyond DeadZone scaled to
// the range up to MaxSpeedThreshold (saturated at 1), raised to
// Exponent, times SpeedBase, at least MinSpeed, with Value's sign. A
// value not beyond the dead zone gives 0; a threshold not above the dead
// zone saturates at once.
FLOAT ShapeStickAxis(FLOAT Value, FLOAT DeadZone, FLOAT MaxSpeedThreshold, FLOAT Exponent, FLOAT SpeedBase, FLOAT MinSpeed);
