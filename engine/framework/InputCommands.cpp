// What the input object does with key events and command text: the bound
// command lines with their event modifiers, the action tables, the input
// commands that write the player controller's input properties, aliases,
// the key-down table, held keys and the stick.
#include "engine/framework/Input.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/TextParse.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

#include <cmath>
#include <cstring>

namespace
{
	// Set while an alias runs: an alias named inside an alias's command is
	// not expanded again.
	ENGINE_IMAGE_DATA UBOOL InputAliasRunning = 0;

	// The longest command line and token the input reads.
	constexpr INT INPUT_LINE_SIZE = 256;

	// The player controller's key bytes, which its script declares: one
	// "seen" byte per key code that every event of the key sets, one
	// "blocked" byte per key code that swallows the key's events, and the
	// menu-focus byte that keeps the stick from the game while menus have
	// the pad. Which property each is comes from the class's fields, worked
	// out once per class (InputClassFieldsOf).
	BYTE* InputControllerByte(AActor* Controller, UByteProperty* Property, INT Index)
	{
		if (!Property || Index < 0 || Index >= Property->ArrayCount)
			return nullptr;
		return (BYTE*)Controller + Property->Offset + Index;
	}

	// Marks the key seen; true when the controller blocks it.
	bool InputKeySeenAndBlocked(AActor* Controller, INT Key)
	{
		const FInputClassFields& Fields = InputClassFieldsOf(Controller ? Controller->GetClass() : nullptr);
		if (BYTE* Seen = InputControllerByte(Controller, Fields.KeySeen, Key))
			*Seen = 1;
		BYTE* Blocked = InputControllerByte(Controller, Fields.KeyBlocked, Key);
		return Blocked && *Blocked;
	}

	bool IsInputPlayerController(AActor* Actor) { return Actor && (Actor->ActorFlags3 & AActor::bIsPlayerController); }

	bool IsInputKeyGroup(INT Group) { return Group >= 0 && Group < INPUT_KEY_GROUPS; }

	bool IsInputBlank(TCHAR C) { return C == ' ' || C == '\t'; }

	// Text without its leading and trailing blanks, into Out.
	void TrimInputLine(const TCHAR* Text, TCHAR* Out, INT Size)
	{
		while (IsInputBlank(*Text))
			Text++;
		INT Len = (INT)strlen(Text);
		while (Len > 0 && IsInputBlank(Text[Len - 1]))
			Len--;
		if (Len >= Size)
			Len = Size - 1;
		memcpy(Out, Text, (size_t)Len);
		Out[Len] = 0;
	}

	// The modifier word that selects a line for an event, or null.
	const TCHAR* InputModifierOf(INT Action)
	{
		switch (Action)
		{
		case IET_Release:
			return "OnRelease";
		case IET_Hold:
			return "OnHold";
		case IET_Tap:
			return "OnTap";
		case IET_LongPress:
			return "OnLongPress";
		default:
			return nullptr;
		}
	}

	// The stick options of an "AXIS" text, with their defaults.
	struct FInputAxisOptions
	{
		FLOAT SpeedBase = 0.f, DeadZone = 0.f, MinSpeed = 0.f, Threshold = 1.f, Exponent = 1.f;
		INT Invert = 1;

		explicit FInputAxisOptions(const TCHAR* Options)
		{
			ParseFloat(Options, "SPEEDBASE=", SpeedBase);
			ParseInt(Options, "INVERT=", Invert);
			ParseFloat(Options, "DEADZONE=", DeadZone);
			ParseFloat(Options, "MINSPEED=", MinSpeed);
			ParseFloat(Options, "MAXSPEEDTHRESHOLD=", Threshold);
			ParseFloat(Options, "SMOOTHINGEXPONENT=", Exponent);
		}
	};
}

FLOAT ShapeStickAxis(FLOAT Value, FLOAT DeadZone, FLOAT MaxSpeedThreshold, FLOAT Exponent, FLOAT SpeedBase, FLOAT MinSpeed)
{
	if (!(std::fabs(Value) > DeadZone))
		return 0.f;
	const FLOAT Range = MaxSpeedThreshold - DeadZone;
	FLOAT Sign, Amount;
	if (Value <= 0.f)
	{
		Sign = -1.f;
		// A threshold at or inside the dead zone: every value past the dead
		// zone is already past the threshold.
		Amount = Range > 0.f ? (DeadZone + Value) / Range : -1.f;
		if (Amount < -1.f)
			Amount = -1.f;
	}
	else
	{
		Sign = 1.f;
		Amount = Range > 0.f ? (Value - DeadZone) / Range : 1.f;
		if (Amount > 1.f)
			Amount = 1.f;
	}
	FLOAT Speed = std::pow(std::fabs(Amount), Exponent) * SpeedBase;
	if (Speed < MinSpeed)
		Speed = MinSpeed;
	return Speed * Sign;
}

UBOOL UInput::UpdateKeyDown(INT Key, INT Action)
{
	if (Action == 4 || Action == 5)
		return 1;
	// A handler may have changed the key to one past the table.
	if (Key < 0 || Key >= INPUT_KEY_COUNT)
		return 0;
	if (Action == IET_Press)
	{
		if (KeyDownTable[Key])
			return 0;
		KeyDownTable[Key] = 1;
		return 1;
	}
	if (Action == IET_Release)
	{
		if (!KeyDownTable[Key])
			return 0;
		KeyDownTable[Key] = 0;
		return 1;
	}
	return KeyDownTable[Key];
}

// Known elsewhere as ProcessEvent.
UBOOL UInput::RunKeyBinding(FOutputDevice& Ar, INT Key, INT Action, AActor* Controller, FLOAT Delta)
{
	if (Controller && GetViewActor() && InputKeySeenAndBlocked(Controller, Key))
		return 1;
	if (!IsInputPadKey(Key) || !IsInputKeyGroup(KeyGroup))
		return 0;
	// A copy: the commands may rebind keys while they run.
	const FString Text = PadCommands[KeyGroup][Key - IK_JoyTriangle];
	if (Text.IsEmpty())
		return 0;
	CurrentAction = Action;
	CurrentDelta = Delta;
	RunCommandLines(*Text, Ar, 0);
	CurrentAction = 0;
	CurrentDelta = 0.f;
	return 1;
}

void UInput::RunCommandLines(const TCHAR* Text, FOutputDevice& Ar, UBOOL RunAll)
{
	if (!Text)
		return;
	const TCHAR* Stream = Text;
	TCHAR Line[INPUT_LINE_SIZE];
	while (ParseLine(Stream, Line, (INT)sizeof(Line), 0))
	{
		const TCHAR* Body = nullptr;
		if (CurrentAction == IET_Press)
			Body = Line;
		else if (const TCHAR* Modifier = InputModifierOf(CurrentAction))
		{
			const TCHAR* After = Line;
			if (ParseCommandWord(After, Modifier))
				Body = After;
		}
		if (!Body)
		{
			if (!RunAll)
				continue;
			Body = Line;
		}

		// The action tables hold names of whole trimmed lines. A line that
		// is no name yet is in neither table, so it is only looked up: key
		// presses never grow the name table.
		TCHAR Trimmed[INPUT_LINE_SIZE];
		TrimInputLine(Body, Trimmed, (INT)sizeof(Trimmed));
		const FName Action(Trimmed, FNAME_Find);
		if (!Action.IsNone())
		{
			if (INT* Intercepted = InterceptedActions.Find(Action))
				*Intercepted = 1;
			const INT* Blocked = BlockedActions.Find(Action);
			if (Blocked && *Blocked)
				continue;
		}
		if (Viewport)
			ClientLink->ViewportExec(Viewport, Body, Ar);
	}
}

UBOOL UInput::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (!Cmd)
		return 0;
	const TCHAR* Str = Cmd;
	if (ParseCommandWord(Str, "SETINPUT"))
	{
		INT PadIndex = 0, Key = 0;
		TCHAR KeyName[NAME_SIZE];
		FString Binding;
		if (!ParseInt(Str, "GAMEPAD_INDEX=", PadIndex) || !ParseText(Str, "KEY=", KeyName, (INT)sizeof(KeyName)) || !ParseString(Str, "BINDING=", Binding))
			return 0;
		if (!Viewport || PadIndex != ClientLink->GetViewportPadIndex(Viewport) || !KeyNameToCode(KeyName, Key) || Key >= INPUT_KEY_COUNT)
			return 0;
		KeyCommands[Key] = Binding;
		return 1;
	}

	if (ExecInputCommand(Cmd, Ar))
		return 1;
	return ExecAlias(Cmd, Ar);
}

// The commands that write the controller's input properties, and the
// queries. 1 when Cmd was one of them (also when it failed).
UBOOL UInput::ExecInputCommand(const TCHAR* Cmd, FOutputDevice& Ar)
{
	AActor* Controller = GetViewActor();
	const TCHAR* Str = Cmd;
	TCHAR Token[INPUT_LINE_SIZE];

	const bool Button = ParseCommandWord(Str, "BUTTON");
	if (Button || ParseCommandWord(Str, "PULSE"))
	{
		BYTE* Value = nullptr;
		if (Controller && ParseToken(Str, Token, (INT)sizeof(Token), 0))
		{
			Value = FindInputByte(Controller, Token);
			if (!Value && Controller->IsA(AController::GetClassObject()))
				Value = FindInputByte(((AController*)Controller)->Pawn, Token);
		}
		if (!Value)
			Ar.Log("Bad Button command");
		else if (CurrentAction == IET_Press)
			*Value = 1;
		else if (Button && CurrentAction == IET_Release && *Value)
			*Value = 0;
		return 1;
	}
	if (ParseCommandWord(Str, "TOGGLE"))
	{
		BYTE* Value = Controller && ParseToken(Str, Token, (INT)sizeof(Token), 0) ? FindInputByte(Controller, Token) : nullptr;
		if (!Value)
			Ar.Log("Bad Toggle command");
		else if (CurrentAction == IET_Press)
			*Value ^= 0x80;
		return 1;
	}
	if (ParseCommandWord(Str, "AXIS"))
	{
		const TCHAR* Options = Str;
		FLOAT* Value = Controller && ParseToken(Str, Token, (INT)sizeof(Token), 0) ? FindInputFloat(Controller, Token) : nullptr;
		if (!Value)
		{
			Ar.Logf("%s Bad Axis command", Options);
			return 1;
		}
		FLOAT Speed = 1.f;
		ParseFloat(Options, "SPEED=", Speed);
		const FInputAxisOptions Axis(Options);
		if (!(Axis.SpeedBase > 0.f))
		{
			if (CurrentAction == IET_Axis || CurrentAction == IET_Hold)
				*Value += Speed * (FLOAT)Axis.Invert;
		}
		else if (std::fabs(Speed) > Axis.DeadZone)
			*Value += ShapeStickAxis(Speed, Axis.DeadZone, Axis.Threshold, Axis.Exponent, Axis.SpeedBase, Axis.MinSpeed) * (FLOAT)Axis.Invert;
		return 1;
	}
	if (ParseCommandWord(Str, "MOUSEAXIS"))
	{
		FLOAT* Value = Controller && ParseToken(Str, Token, (INT)sizeof(Token), 0) ? FindInputFloat(Controller, Token) : nullptr;
		FLOAT Speed = 1.f;
		INT Invert = 1;
		ParseFloat(Str, "SPEED=", Speed);
		ParseInt(Str, "INVERT=", Invert);
		if (Value && (CurrentAction == IET_Axis || CurrentAction == IET_Hold))
			*Value += CurrentDelta * Speed * (FLOAT)Invert;
		return 1;
	}
	if (ParseCommandWord(Str, "COUNT"))
	{
		const TCHAR* Rest = Str;
		BYTE* Value = Controller && ParseToken(Str, Token, (INT)sizeof(Token), 0) ? FindInputByte(Controller, Token) : nullptr;
		if (!Value)
			Ar.Logf("%s Bad Count command", Rest);
		else
			++*Value;
		return 1;
	}
	if (ParseCommandWord(Str, "KEYNAME"))
	{
		Ar.Log(KeyCodeToName(TextToInt(Str)));
		return 1;
	}
	if (ParseCommandWord(Str, "LOCALIZEDKEYNAME"))
	{
		Ar.Log(*KeyCodeToDisplayName(TextToInt(Str)));
		return 1;
	}
	if (ParseCommandWord(Str, "KEYBINDING"))
	{
		INT Key = 0;
		if (ParseToken(Str, Token, (INT)sizeof(Token), 0) && KeyNameToCode(Token, Key) && Key < INPUT_KEY_COUNT && !KeyCommands[Key].IsEmpty())
			Ar.Log(*KeyCommands[Key]);
		return 1;
	}
	if (ParseCommandWord(Str, "PSPKEYBINDING"))
	{
		const INT Pad = TextToInt(Str);
		if (Pad >= 0 && Pad < INPUT_PAD_KEYS && IsInputKeyGroup(KeyGroup) && !PadCommands[KeyGroup][Pad].IsEmpty())
			Ar.Log(*PadCommands[KeyGroup][Pad]);
		return 1;
	}
	return 0;
}

UBOOL UInput::ExecAlias(const TCHAR* Cmd, FOutputDevice& Ar)
{
	if (InputAliasRunning)
		return 0;
	const TCHAR* Str = Cmd;
	TCHAR Word[NAME_SIZE];
	if (!ParseToken(Str, Word, (INT)sizeof(Word), 0))
		return 0;
	const FName Name(Word, FNAME_Find);
	if (Name.IsNone())
		return 0;
	for (INT i = 0; i < INPUT_ALIAS_COUNT; i++)
		if (Aliases[i].Alias == Name)
		{
			const FString Command = Aliases[i].Command;
			InputAliasRunning = 1;
			RunCommandLines(*Command, Ar, 1);
			InputAliasRunning = 0;
			return 1;
		}
	return 0;
}

void UInput::UpdateHeldKeys(FLOAT Delta)
{
	AActor* Actor = GetViewActor();
	if (!EngineRunning || !Actor)
		return;
	if (Delta == -1.f)
	{
		ClearInputValues(Actor, UFloatProperty::GetClassObject());
		return;
	}
	AActor* Controller = IsInputPlayerController(Actor) ? Actor : nullptr;
	for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
		if (!IsInputPadKey(Key) && KeyDownTable[Key])
			RunKeyBinding(*GlobalLog, Key, IET_Hold, Controller, Delta);
}

UBOOL UInput::ApplyStickAxis(INT Key, FLOAT Value, FLOAT Delta)
{
	(void)Delta;
	AActor* Actor = GetViewActor();
	AActor* Controller = IsInputPlayerController(Actor) ? Actor : nullptr;
	if (Controller)
	{
		const bool Blocked = InputKeySeenAndBlocked(Controller, Key);
		BYTE* MenuFocus = InputControllerByte(Controller, InputClassFieldsOf(Controller->GetClass()).MenuFocus, 0);
		if (Blocked || (MenuFocus && *MenuFocus))
			return 0;
	}
	if ((Key != IK_JoyX && Key != IK_JoyY) || !IsInputKeyGroup(KeyGroup))
		return 0;
	const INT Entry = 2 * KeyGroup + (Key - IK_JoyX);
	if (!AxisParsed[Entry])
	{
		// The binding is read once; later changes of its text wait for
		// the flag to clear.
		const TCHAR* Str = *PadCommands[KeyGroup][Key - IK_JoyTriangle];
		if (!ParseCommandWord(Str, "AXIS"))
			return 0;
		if (!Controller)
			return 1;
		TCHAR Token[INPUT_LINE_SIZE];
		if (!ParseToken(Str, Token, (INT)sizeof(Token), 0) || !FindInputFloat(Controller, Token))
			return 0;
		const FInputAxisOptions Axis(Str);
		AxisSpeedBase[Entry] = Axis.SpeedBase;
		AxisInvert[Entry] = Axis.Invert;
		AxisDeadZone[Entry] = Axis.DeadZone;
		AxisMinSpeed[Entry] = Axis.MinSpeed;
		AxisMaxSpeedThreshold[Entry] = Axis.Threshold;
		AxisSmoothingExponent[Entry] = Axis.Exponent;
		AxisTarget[Entry] = Token;
		AxisParsed[Entry] = 1;
	}
	if (!(std::fabs(Value) > AxisDeadZone[Entry]) || !Controller)
		return 0;
	FLOAT* Target = FindAxisTarget(Controller, Entry);
	if (!Target)
		return 0;
	*Target += ShapeStickAxis(Value, AxisDeadZone[Entry], AxisMaxSpeedThreshold[Entry], AxisSmoothingExponent[Entry], AxisSpeedBase[Entry],
				   AxisMinSpeed[Entry]) *
		(FLOAT)AxisInvert[Entry];
	return 0;
}
