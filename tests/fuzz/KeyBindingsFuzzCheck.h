#pragma once
// The checks the key-binding fuzz target runs on one input; the corpus
// replay test runs the same ones. An input is the user ini, whose
// "[Engine.Input]" lines bind keys, the pad's buttons and its stick to
// command text and name the aliases.
//
// A fresh object system loads the engine's script package as devkit writes
// it for the sample (the player controller with its input values) and gets
// a key enumeration. The input object then comes up as the game engine's
// start and a viewport make it: the class declares and loads its
// configuration, and an object is attached to a viewport whose actor is a
// player controller.
// The viewport offers each command line to the input object, then to the
// controller's exec functions. Then, in every key group and in two outside
// them, each pad key runs its binding under every event, the stick drives
// both axes over a range of values, each alias runs and the binding
// queries answer. The rules:
// - every bound text is the ini's value (a long one cut where the
//   configuration load cuts it);
// - a pad key answers that it ran exactly when its group binds it text, and
//   leaves no event or delta behind; outside the groups nothing runs;
// - a stick binding is taken only from an "AXIS" text naming one of the
//   controller's float input values, and moves that value alone: not at
//   all inside the dead zone, else (for finite options with a speed base
//   above 0, an exponent and a minimum speed not below 0) by at least the
//   minimum speed and at most the larger of speed base and minimum, with
//   the sign of the stick times the inversion;
// - an alias whose name is a plain word runs when named;
// - the binding queries give back the bound text.
#include "core/base/CoreGlobals.h"
#include "core/config/ConfigCache.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "core/files/FileManager.h"
#include "core/object/Class.h"
#include "core/object/Property.h"
#include "devkit/script/ScriptBuilder.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Input.h"
#include "engine/framework/Interactions.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/PackageFixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace KeyBindingsFuzz
{
	// The longest value the configuration load reads into a property.
	constexpr size_t ConfigValueChars = 1023;

	// The key names the input object reads from the game script's
	// "EInputKey" of the class "Interactions": a few keys by their usual
	// names, the rest numbered, code 1 the bare prefix (a key without a
	// name).
	struct FKeyName
	{
		INT Key;
		const TCHAR* Name;
	};
	inline constexpr FKeyName KeyNames[] = {{0, "None"}, {1, ""}, {9, "Tab"}, {IK_Enter, "Enter"}, {27, "Escape"}, {32, "Space"}, {IK_MouseX, "MouseX"},
		{IK_MouseY, "MouseY"}};

	inline void MakeKeyEnum()
	{
		UEnum* Enum = (UEnum*)UObject::AllocateObject(UEnum::GetClassObject(), UInteractions::GetClassObject(), FName("EInputKey", FNAME_Add), 0, nullptr, GlobalError);
		new (Enum) UEnum((UEnum*)nullptr);
		for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
		{
			TCHAR Text[NAME_SIZE];
			const TCHAR* Named = nullptr;
			for (const FKeyName& Row : KeyNames)
				if (Row.Key == Key)
					Named = Row.Name;
			if (Named)
				FormatToBufferSized(Text, NAME_SIZE, "IK_%s", Named);
			else if ((Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9'))
				FormatToBufferSized(Text, NAME_SIZE, "IK_%c", (char)Key);
			else
				FormatToBufferSized(Text, NAME_SIZE, "IK_Code%d", Key);
			*Enum->Names.AddNew() = FName(Text, FNAME_Add);
		}
	}

	// The command output: only the last line is kept.
	struct FLastLine : public FOutputDevice
	{
		std::string Line;
		void Serialize(const TCHAR* Text, EName) override { Line = Text ? Text : ""; }
	};

	// Warnings of hostile bindings are expected; they go nowhere.
	struct FQuietFeedback : public FFeedbackContext
	{
		void Serialize(const TCHAR*, EName) override {}
		UBOOL YesNo(const TCHAR*) override { return 1; }
	};

	// The viewport as the input object reaches it through the client link.
	struct FClient : public FClientLink
	{
		AActor* Actor = nullptr;
		UInput* Input = nullptr;
		bool HasClient() override { return true; }
		AActor* GetViewportActor(UObject* Viewport) override { return Viewport ? Actor : nullptr; }
		UBOOL ViewportExec(UObject* Viewport, const TCHAR* Cmd, FOutputDevice& Ar) override
		{
			if (!Viewport)
				return 0;
			if (Input && Input->Exec(Cmd, Ar))
				return 1;
			return Actor && Actor->ExecScriptCommand(Cmd, Ar, ((AController*)Actor)->Pawn);
		}
		INT GetViewportPadIndex(UObject* Viewport) override { return Viewport ? 0 : -1; }
	};

	// The controller's float input values, in field order.
	inline std::vector<FLOAT*> FloatInputs(AActor* Actor)
	{
		std::vector<FLOAT*> Values;
		for (FFieldIterator It(Actor->GetClass()); It; ++It)
			if ((It->PropFlags & PF_Input) && It->IsA(UFloatProperty::GetClassObject()))
				Values.push_back((FLOAT*)((BYTE*)Actor + It->Offset));
		return Values;
	}

	inline bool IsPlainWord(const TCHAR* Text)
	{
		if (!*Text)
			return false;
		for (const TCHAR* P = Text; *P; P++)
			if (!((*P >= 'A' && *P <= 'Z') || (*P >= 'a' && *P <= 'z') || (*P >= '0' && *P <= '9') || *P == '_'))
				return false;
		return true;
	}

	// The button words of the pad's ini keys, in key-code order from
	// IK_JoyTriangle: "Joy<group from 1><word>".
	inline constexpr const TCHAR* PadKeyWords[INPUT_PAD_KEYS] = {"Triangle", "Circle", "Cross", "Square", "Up", "Right", "Down", "Left", "L", "R", "Select",
		"Start", "Aux1", "Aux2", "Aux3", "Aux4", "X", "Y"};

	// Whether Bound is the ini's value of Key (cut where the configuration
	// load cuts it); a missing key binds nothing.
	inline bool IsIniValue(const FString& Bound, const std::string& Key)
	{
		FString Value;
		GlobalConfigCache->GetStringValue("Engine.Input", Key.c_str(), Value, "User");
		const std::string Ini = *Value;
		return std::string(*Bound) == (Ini.size() <= ConfigValueChars ? Ini : Ini.substr(0, ConfigValueChars));
	}

	// Every pad key of every group and every named key outside the pad
	// against the ini's value of its name.
	inline const char* CheckLoadedTexts(UInput* Input)
	{
		for (INT Group = 0; Group < INPUT_KEY_GROUPS; Group++)
			for (INT Pad = 0; Pad < INPUT_PAD_KEYS; Pad++)
				if (!IsIniValue(Input->PadCommands[Group][Pad], "Joy" + std::to_string(Group + 1) + PadKeyWords[Pad]))
					return "a pad key's bound text is not the ini value of its name";
		for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
		{
			const std::string Name = Input->KeyCodeToName(Key);
			// "None" names no key.
			if (IsInputPadKey(Key) || Name.empty() || Name == "None")
				continue;
			if (!IsIniValue(Input->KeyCommands[Key], Name))
				return "a key's bound text is not the ini value of its name";
		}
		return nullptr;
	}

	// Every pad key in every group (and in two outside them) under every
	// event.
	inline const char* CheckPadKeys(UInput* Input, APlayerController* Player, FLastLine& Out)
	{
		const INT Events[] = {IET_Press, IET_Hold, IET_Release, IET_Tap, IET_LongPress, IET_Axis};
		for (INT Group = -1; Group <= INPUT_KEY_GROUPS; Group++)
			for (INT Key = IK_JoyTriangle; Key < IK_JoyTriangle + INPUT_PAD_KEYS; Key++)
				for (INT Event : Events)
				{
					Input->KeyGroup = Group;
					const bool Inside = Group >= 0 && Group < INPUT_KEY_GROUPS;
					const bool Bound = Inside && !Input->PadCommands[Group][Key - IK_JoyTriangle].IsEmpty();
					const UBOOL Ran = Input->RunKeyBinding(Out, Key, Event, Player, 0.0625f);
					if ((Ran != 0) != Bound)
						return "a pad key's answer does not say whether its group binds it";
					if (Input->CurrentAction != 0 || Input->CurrentDelta != 0.f)
						return "a binding left its event or delta behind";
					// A command may have changed the group.
					Input->KeyGroup = Group;
				}
		return nullptr;
	}

	// The stick over a range of values in every group and outside them.
	inline const char* CheckStick(UInput* Input, APlayerController* Player)
	{
		const std::vector<FLOAT*> Values = FloatInputs(Player);
		const FLOAT Stick[] = {-1.f, -0.75f, -0.3f, -0.05f, 0.f, 0.05f, 0.3f, 0.75f, 1.f};
		for (INT Group = -1; Group <= INPUT_KEY_GROUPS; Group++)
			for (INT Key : {IK_JoyX, IK_JoyY})
				for (FLOAT V : Stick)
				{
					Input->KeyGroup = Group;
					const bool Inside = Group >= 0 && Group < INPUT_KEY_GROUPS;
					BYTE ParsedBefore[INPUT_AXIS_ENTRIES];
					memcpy(ParsedBefore, Input->AxisParsed, sizeof(ParsedBefore));
					for (FLOAT* Value : Values)
						*Value = 0.f;
					Input->ApplyStickAxis(Key, V, 0.0625f);
					if (!Inside)
					{
						if (memcmp(ParsedBefore, Input->AxisParsed, sizeof(ParsedBefore)) != 0)
							return "a stick outside the key groups took a binding";
						for (FLOAT* Value : Values)
							if (*Value != 0.f)
								return "a stick outside the key groups moved an input value";
						continue;
					}
					const INT Entry = 2 * Group + (Key - IK_JoyX);
					FLOAT* Target = nullptr;
					if (Input->AxisParsed[Entry])
					{
						const TCHAR* Text = *Input->PadCommands[Group][Key - IK_JoyTriangle];
						if (!ParseCommandWord(Text, "AXIS"))
							return "a stick binding was taken from a text that is not an AXIS command";
						Target = Input->FindInputFloat(Player, *Input->AxisTarget[Entry]);
						if (!Target)
							return "a stick binding names no float input value of the controller";
					}
					for (FLOAT* Value : Values)
						if (Value != Target && *Value != 0.f)
							return "the stick moved an input value its binding does not name";
					if (!Target)
						continue;
					const FLOAT Moved = *Target;
					const FLOAT DeadZone = Input->AxisDeadZone[Entry], Base = Input->AxisSpeedBase[Entry], Least = Input->AxisMinSpeed[Entry];
					const FLOAT Threshold = Input->AxisMaxSpeedThreshold[Entry], Exponent = Input->AxisSmoothingExponent[Entry];
					const INT Invert = Input->AxisInvert[Entry];
					if (!(std::fabs(V) > DeadZone))
					{
						if (Moved != 0.f)
							return "the stick inside its dead zone moved its input value";
						continue;
					}
					const bool Shaped = std::isfinite(DeadZone) && std::isfinite(Threshold) && std::isfinite(Exponent) && std::isfinite(Base) && std::isfinite(Least) &&
						Base > 0.f && Exponent >= 0.f && Least >= 0.f;
					if (!Shaped || V == 0.f || Invert == 0 || !std::isfinite(Moved))
						continue;
					// The speed came back through a float product with the
					// inversion: a rounding's worth of slack.
					const double Speed = std::fabs((double)Moved / (double)(FLOAT)Invert);
					const double Most = Base > Least ? Base : Least;
					if (!(Speed >= (double)Least * (1 - 1e-6) - 1e-30 && Speed <= Most * (1 + 1e-6) + 1e-30))
						return "a shaped stick speed outside the minimum speed and the speed base";
					if (Speed != 0.0 && (Moved > 0.f) != ((V > 0.f) == (Invert > 0)))
						return "a shaped stick value without the stick's sign times the inversion";
				}
		return nullptr;
	}

	inline const char* CheckAliasesAndQueries(UInput* Input, FLastLine& Out)
	{
		Input->KeyGroup = 0;
		for (INT i = 0; i < INPUT_ALIAS_COUNT; i++)
		{
			if (Input->Aliases[i].Alias.IsNone())
				continue;
			const std::string Name = Input->Aliases[i].Alias.ToText();
			// "SETINPUT" is the input object's own command, and answers
			// without the alias when its options are missing.
			const TCHAR* Word = Name.c_str();
			if (!IsPlainWord(Word) || ParseCommandWord(Word, "SETINPUT"))
				continue;
			if (!Input->Exec(Name.c_str(), Out))
				return "a named alias did not run";
			Input->KeyGroup = 0;
		}
		for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
		{
			const std::string Name = Input->KeyCodeToName(Key);
			if (Name.empty() || Input->KeyCommands[Key].IsEmpty())
				continue;
			INT Found = -1;
			if (!Input->KeyNameToCode(Name.c_str(), Found) || Found != Key)
				return "a key's name does not give its code back";
			Out.Line.clear();
			Input->Exec(("KEYBINDING " + Name).c_str(), Out);
			if (Out.Line != *Input->KeyCommands[Key])
				return "KEYBINDING does not give a key's bound text";
		}
		for (INT Pad = -1; Pad <= INPUT_PAD_KEYS; Pad++)
		{
			Out.Line.clear();
			Input->Exec(("PSPKEYBINDING " + std::to_string(Pad)).c_str(), Out);
			const std::string Bound = Pad >= 0 && Pad < INPUT_PAD_KEYS ? *Input->PadCommands[0][Pad] : "";
			if (Out.Line != Bound)
				return "PSPKEYBINDING does not give a pad key's bound text";
		}
		return nullptr;
	}
}

// Null when every rule holds, else what broke.
inline const char* RunKeyBindingsFuzzInput(const uint8_t* Bytes, size_t Size)
{
	using namespace KeyBindingsFuzz;
	FFileManager* SavedPlatform = PlatformFileManager;
	FConfigCache* SavedConfig = GlobalConfigCache;
	FClientLink* SavedClient = ClientLink;
	const UBOOL SavedScripting = ScriptingEnabled;
	FFeedbackContext* SavedWarn = GlobalWarn;
	FQuietFeedback Quiet;
	GlobalWarn = &Quiet;
	// The engine's script package as the boot loads it.
	if (!StartWithEnginePackage(FuzzEngineScriptBytes()))
	{
		GlobalWarn = SavedWarn;
		return "the engine's script package did not load";
	}
	FMemoryFileManager& Files = PackageFiles();

	UPackage* Map = UObject::CreatePackage(nullptr, "KeyBindingsMap");
	MakeKeyEnum();
	ULevel* Level = (ULevel*)UObject::ConstructObject(ULevel::GetClassObject(), Map, FName("Level", FNAME_Add), 0);
	ALevelInfo* Info = (ALevelInfo*)UObject::ConstructObject(ALevelInfo::GetClassObject(), Map, FName("Info", FNAME_Add), 0);
	Info->LevelFlags |= ALevelInfo::bBegunPlay;
	Level->Actors.AddItem(Info);
	// The game's controller script declares one "seen" and one "blocked"
	// byte per key code; here the blocked ones stop inside the pad's codes.
	UClass* PlayerClass = MakeScriptClass(Map, "KeyBindingsPlayer", APlayerController::GetClassObject());
	AddProperty<UByteProperty>(PlayerClass, "KeySeen", 0, 256);
	AddProperty<UByteProperty>(PlayerClass, "KeyBlocked", 0, IK_JoyTriangle + 8);
	FinishScriptClass(PlayerClass);
	APlayerController* Player = (APlayerController*)UObject::ConstructObject(PlayerClass, Map, FName("Player", FNAME_Add), 0);
	Player->Level = Info;
	Player->OwningLevel = Level;
	Player->ActorFlags3 |= AActor::bIsPlayerController;
	UObject* Viewport = UObject::CreatePackage(Map, "Viewport0");

	Files.SetFile("KeyBindings.ini", "");
	Files.SetFile("KeyBindingsUser.ini", std::string((const char*)Bytes, Size));
	PlatformFileManager = &Files;
	FConfigCache* Cache = CreateConfigCacheIni();
	Cache->Init("KeyBindings.ini", "KeyBindingsUser.ini", 0);
	GlobalConfigCache = Cache;
	ScriptingEnabled = 1;
	FClient Client;
	Client.Actor = Player;
	SetClientLink(&Client);

	UInput::DeclareConfigProperties();
	UInput* Input = (UInput*)UObject::ConstructObject(UInput::GetClassObject(), Map, FName("Input0", FNAME_Add), 0);
	const char* Fault = Input ? nullptr : "no input object";
	if (Input)
	{
		Input->AttachToViewport(Viewport);
		Client.Input = Input;
		FLastLine Out;
		Fault = CheckLoadedTexts(Input);
		if (!Fault)
			Fault = CheckPadKeys(Input, Player, Out);
		if (!Fault)
			Fault = CheckStick(Input, Player);
		if (!Fault)
			Fault = CheckAliasesAndQueries(Input, Out);
	}

	SetClientLink(SavedClient);
	ScriptingEnabled = SavedScripting;
	GlobalWarn = SavedWarn;
	GlobalConfigCache = SavedConfig;
	PlatformFileManager = SavedPlatform;
	delete Cache;
	UObject::CollectGarbage(OF_Native);
	StopPackageSystem();
	return Fault;
}
