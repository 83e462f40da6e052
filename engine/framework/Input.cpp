// The input object: its class and configuration, key names, the action
// tables with their save stack, and the input state kept across a saved
// game. The commands and the key processing are in InputCommands.cpp.
#include "engine/framework/Input.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "core/object/Class.h"
#include "core/object/LayoutGeneration.h"
#include "core/object/Property.h"
#include "core/serialize/Archive.h"
#include "engine/actor/Actor.h"
#include "engine/game_engine/ClientLink.h"
#include "platform/ImageSection.h"

#include <cstring>

IMPLEMENT_CLASS_FULL(UInput, "Engine", "Input", CF_Config | CF_Transient, "User", &UObject::StaticConstructor)

#define NATIVE_MEMBER_CLASS UInput
#define NATIVE_MEMBER_NAME "Input"
#define NATIVE_MEMBER_FILE "engine/framework/InputMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The button words of the pad's configuration keys, in key-code order
	// from 136: "Joy<group><word>".
	const TCHAR* const InputPadKeyWords[INPUT_PAD_KEYS] = {"Triangle", "Circle", "Cross", "Square", "Up", "Right", "Down", "Left", "L", "R",
		"Select", "Start", "Aux1", "Aux2", "Aux3", "Aux4", "X", "Y"};

	struct FInputDeclareArchive : public FArchive
	{};

	// The player controller's key bytes, which its script declares.
	const TCHAR* const InputKeySeenName = "KeySeen";
	const TCHAR* const InputKeyBlockedName = "KeyBlocked";
	const TCHAR* const InputMenuFocusName = "MenuInputFocus";

	// The last class's fields, with the class objects it points at in the
	// memory image.
	ENGINE_IMAGE_DATA constinit FInputClassFields InputFieldsHeld;
	// The class with no fields, for a missing controller.
	constinit const FInputClassFields InputNoFields;

	// Lists the input properties of Class of kind Kind into Offsets; false
	// when there are more than the list holds.
	bool ListInputOffsets(UClass* Class, UClass* Kind, INT* Offsets, INT& Count)
	{
		Count = 0;
		for (FFieldIterator It(Class); It; ++It)
			if ((It->PropFlags & PF_Input) && It->IsA(Kind))
			{
				if (Count == FInputClassFields::MAX_LISTED)
					return false;
				Offsets[Count++] = It->Offset;
			}
		return true;
	}
}

const FInputClassFields& InputClassFieldsOf(UClass* Class)
{
	if (!Class)
		return InputNoFields;
	FInputClassFields& Held = InputFieldsHeld;
	const DWORD Generation = GetStructLayoutGeneration();
	if (Held.Class == Class && Held.Generation == Generation)
		return Held;
	Held = FInputClassFields();
	Held.Class = Class;
	Held.Generation = Generation;
	Held.KeySeen = FindField<UByteProperty>(Class, InputKeySeenName);
	Held.KeyBlocked = FindField<UByteProperty>(Class, InputKeyBlockedName);
	Held.MenuFocus = FindField<UByteProperty>(Class, InputMenuFocusName);
	Held.Listed = ListInputOffsets(Class, UByteProperty::GetClassObject(), Held.ByteOffsets, Held.NumBytes) &&
		ListInputOffsets(Class, UFloatProperty::GetClassObject(), Held.FloatOffsets, Held.NumFloats);
	return Held;
}

UInput::UInput() : Viewport(nullptr),
				   JoystickAdaptorMode(0),
				   KeyGroup(0),
				   InputKeyEnum(FindInputKeyEnum())
{}

UInput::~UInput()
{
	// The property values go first, then the members.
	if (Index != INDEX_NONE && ObjectSystemInitialized && !CriticalError)
		DestroyOnce(this);
}

UEnum* UInput::FindInputKeyEnum()
{
	UObject* Interactions = UObject::FindObjectByName(UClass::GetClassObject(), ANY_PACKAGE, "Interactions", 0);
	if (!Interactions)
		return nullptr;
	return (UEnum*)UObject::FindObjectByName(UEnum::GetClassObject(), Interactions, "EInputKey", 0);
}

void UInput::DeclareConfigProperties()
{
	UClass* Class = GetClassObject();
	// Declared once per class object.
	if (FindField<UProperty>(Class, "Aliases"))
		return;

	UStruct* AliasStruct = (UStruct*)UObject::AllocateObject(UStruct::GetClassObject(), Class, FName("Alias", FNAME_Add), 0, nullptr, GlobalError);
	if (!AliasStruct)
		return;
	new (AliasStruct) UStruct((UStruct*)nullptr);
	DeclareNativeProperty<UNameProperty>(AliasStruct, "Alias", offsetof(FAlias, Alias), 0);
	DeclareNativeProperty<UStrProperty>(AliasStruct, "Command", offsetof(FAlias, Command), 0);
	AliasStruct->DataSize = (INT)sizeof(FAlias);

	if (UStructProperty* Aliases = DeclareNativeProperty<UStructProperty>(Class, "Aliases", offsetof(UInput, Aliases), PF_Config, AliasStruct))
		Aliases->ArrayCount = INPUT_ALIAS_COUNT;

	// One property for each named key outside the pad's codes, named by
	// the key's name without "IK_". "IK_None" names none: an object named
	// None would be given a made-up name, and so a made-up ini key.
	if (UEnum* Enum = FindInputKeyEnum())
		for (INT Key = 0; Key < INPUT_KEY_COUNT && Key < Enum->Names.Num; Key++)
		{
			if (IsInputPadKey(Key))
				continue;
			const TCHAR* Text = Enum->Names[Key].ToText();
			if (strlen(Text) <= 3 || FName(Text + 3, FNAME_Add).IsNone())
				continue;
			DeclareNativeProperty<UStrProperty>(Class, Text + 3, (INT)(offsetof(UInput, KeyCommands) + Key * sizeof(FString)), PF_Config);
		}
	for (INT Group = 0; Group < INPUT_KEY_GROUPS; Group++)
		for (INT Pad = 0; Pad < INPUT_PAD_KEYS; Pad++)
		{
			TCHAR Name[64];
			FormatToBufferSized(Name, (INT)sizeof(Name), "Joy%1d%s", Group + 1, InputPadKeyWords[Pad]);
			DeclareNativeProperty<UStrProperty>(Class, Name, (INT)(offsetof(UInput, PadCommands) + (Group * INPUT_PAD_KEYS + Pad) * sizeof(FString)), PF_Config);
		}

	FInputDeclareArchive LinkArchive;
	AliasStruct->Link(LinkArchive, 0);
	Class->Link(LinkArchive, 0);

	UInput* Defaults = (UInput*)Class->GetDefaultObject();
	if (!Defaults)
		return;
	Defaults->LoadConfig(0, Class);
	for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
		Defaults->KeyHoldTime[Key] = 0.f;
	memset(Defaults->AxisParsed, 0, sizeof(Defaults->AxisParsed));
}

void UInput::Serialize(FArchive& Ar)
{
	USubsystem::Serialize(Ar);
	// Keeps the key enumeration alive.
	Ar.SerializeObjectRef((UObject*&)InputKeyEnum);
}

void UInput::AttachToViewport(UObject* InViewport)
{
	Viewport = InViewport;
	ClearInputState();
}

AActor* UInput::GetViewActor() const
{
	return Viewport ? ClientLink->GetViewportActor(Viewport) : nullptr;
}

void UInput::ClearInputState()
{
	memset(KeyDownTable, 0, sizeof(KeyDownTable));
	if (AActor* Actor = GetViewActor())
	{
		ClearInputValues(Actor, UByteProperty::GetClassObject());
		ClearInputValues(Actor, UFloatProperty::GetClassObject());
	}
	CurrentAction = 0;
	CurrentDelta = 0.f;
	memset(ButtonHeld, 0, sizeof(ButtonHeld));
}

const TCHAR* UInput::KeyCodeToName(INT Key)
{
	if (Key < 0 || Key >= INPUT_KEY_COUNT || !InputKeyEnum || Key >= InputKeyEnum->Names.Num)
		return "";
	const TCHAR* Text = InputKeyEnum->Names[Key].ToText();
	return strlen(Text) <= 3 ? "" : Text + 3;
}

FString UInput::KeyCodeToDisplayName(INT Key)
{
	return FString(KeyCodeToName(Key));
}

UBOOL UInput::KeyNameToCode(const TCHAR* Name, INT& Key)
{
	TCHAR Text[NAME_SIZE];
	FormatToBufferSized(Text, (INT)sizeof(Text), "IK_%s", Name);
	const FName Wanted(Text, FNAME_Find);
	if (Wanted.IsNone())
		return 0;
	const INT Count = InputKeyEnum ? InputKeyEnum->Names.Num : 0;
	for (Key = 0; Key < Count; Key++)
		if (InputKeyEnum->Names[Key] == Wanted)
			return 1;
	return 0;
}

void UInput::GetInputPropertyList(UClass* InClass, FInputPropertyList& Out)
{
	Out.Empty();
	if (!InClass)
		return;
	for (FFieldIterator It(InClass); It; ++It)
		if (It->PropFlags & PF_Input)
			Out.AddItem(*It);
}

void UInput::ClearInputValues(AActor* Actor, UClass* Kind)
{
	const bool Bytes = Kind == UByteProperty::GetClassObject();
	const size_t Size = Bytes ? sizeof(BYTE) : sizeof(FLOAT);
	const FInputClassFields& Fields = InputClassFieldsOf(Actor->GetClass());
	if (Fields.Listed && (Bytes || Kind == UFloatProperty::GetClassObject()))
	{
		const INT* Offsets = Bytes ? Fields.ByteOffsets : Fields.FloatOffsets;
		const INT Count = Bytes ? Fields.NumBytes : Fields.NumFloats;
		for (INT i = 0; i < Count; i++)
			memset((BYTE*)Actor + Offsets[i], 0, Size);
		return;
	}
	for (FFieldIterator It(Actor->GetClass()); It; ++It)
		if ((It->PropFlags & PF_Input) && It->IsA(Kind))
			memset((BYTE*)Actor + It->Offset, 0, Size);
}

namespace
{
	// Walks the fields in the order of the input-property list without
	// building it: the lookups run for every bound command and stick frame.
	BYTE* FindInputValueOfKind(UObject* Actor, const TCHAR* Name, UClass* Kind)
	{
		if (!Actor || !Name)
			return nullptr;
		const FName Wanted(Name, FNAME_Find);
		if (Wanted.IsNone())
			return nullptr;
		for (FFieldIterator It(Actor->GetClass()); It; ++It)
			if ((It->PropFlags & PF_Input) && It->GetFName() == Wanted && It->IsA(Kind))
				return (BYTE*)Actor + It->Offset;
		return nullptr;
	}
}

namespace
{
	// The stick's target of each axis entry as last found: for the class
	// and the count of GetStructLayoutGeneration it was found under, the
	// target's text and its offset (INDEX_NONE: the class has no such
	// float input value).
	struct FInputAxisTargetMemo
	{
		UClass* Class = nullptr;
		DWORD Generation = 0;
		TCHAR Name[64] = {};
		INT Offset = INDEX_NONE;
	};
	ENGINE_IMAGE_DATA constinit FInputAxisTargetMemo InputAxisTargets[INPUT_AXIS_ENTRIES];
}

FLOAT* UInput::FindAxisTarget(AActor* Controller, INT Entry)
{
	const TCHAR* Name = *AxisTarget[Entry];
	UClass* Class = Controller->GetClass();
	const DWORD Generation = GetStructLayoutGeneration();
	FInputAxisTargetMemo& Memo = InputAxisTargets[Entry];
	if (Memo.Class == Class && Memo.Generation == Generation && strcmp(Memo.Name, Name) == 0)
		return Memo.Offset == INDEX_NONE ? nullptr : (FLOAT*)((BYTE*)Controller + Memo.Offset);
	FLOAT* Target = FindInputFloat(Controller, Name);
	if (strlen(Name) < sizeof(Memo.Name))
	{
		Memo.Class = Class;
		Memo.Generation = Generation;
		StrCopyBounded(Memo.Name, (INT)sizeof(Memo.Name), Name);
		Memo.Offset = Target ? (INT)((BYTE*)Target - (BYTE*)Controller) : INDEX_NONE;
	}
	else
		Memo.Class = nullptr;
	return Target;
}

BYTE* UInput::FindInputByte(UObject* Actor, const TCHAR* Name)
{
	return FindInputValueOfKind(Actor, Name, UByteProperty::GetClassObject());
}

FLOAT* UInput::FindInputFloat(UObject* Actor, const TCHAR* Name)
{
	return (FLOAT*)FindInputValueOfKind(Actor, Name, UFloatProperty::GetClassObject());
}

void UInput::PushBlockedActions()
{
	TArray<FName>* Saved = new (BlockActionStack.AddNew()) TArray<FName>();
	for (INT i = 0; i < BlockedActions.Pairs.Num; i++)
		if (BlockedActions.Pairs[i].Value)
			Saved->AddItem(BlockedActions.Pairs[i].Key);
}

void UInput::PopBlockedActions()
{
	if (BlockActionStack.Num == 0)
		return;
	for (INT i = 0; i < BlockedActions.Pairs.Num; i++)
		BlockedActions.Pairs[i].Value = 0;
	const TArray<FName>& Top = BlockActionStack[BlockActionStack.Num - 1];
	for (INT i = 0; i < Top.Num; i++)
	{
		BlockedActions.Set(Top[i], 1);
	}
	BlockActionStack.Remove(BlockActionStack.Num - 1);
}

void UInput::StashInputState(FInputStash& Stash) const
{
	Stash.BlockedNames.Empty();
	for (INT i = 0; i < BlockedActions.Pairs.Num; i++)
		if (BlockedActions.Pairs[i].Value)
			Stash.BlockedNames.AddItem(BlockedActions.Pairs[i].Key);
	Stash.BlockActionStack = BlockActionStack;
	memcpy(Stash.KeyDownTable, KeyDownTable, sizeof(KeyDownTable));
	memcpy(Stash.ButtonHeld, ButtonHeld, sizeof(ButtonHeld));
	// Whole seconds in a byte: a longer hold stays at 255 rather than
	// wrapping round to a short one; no time reads as 0.
	for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
	{
		const FLOAT Time = KeyHoldTime[Key];
		Stash.KeyHoldSeconds[Key] = Time >= 255.f ? 255 : (Time > 0.f ? (BYTE)(INT)Time : 0);
	}
	Stash.Valid = true;
}

void UInput::RestoreStashedInputState(const FInputStash& Stash)
{
	if (!Stash.Valid)
		return;
	for (INT i = 0; i < BlockedActions.Pairs.Num; i++)
		BlockedActions.Pairs[i].Value = 0;
	for (INT i = 0; i < Stash.BlockedNames.Num; i++)
		if (INT* Flag = BlockedActions.Find(Stash.BlockedNames[i]))
			*Flag = 1;
	BlockActionStack = Stash.BlockActionStack;
	memcpy(KeyDownTable, Stash.KeyDownTable, sizeof(KeyDownTable));
	memcpy(ButtonHeld, Stash.ButtonHeld, sizeof(ButtonHeld));
	for (INT Key = 0; Key < INPUT_KEY_COUNT; Key++)
		KeyHoldTime[Key] = (FLOAT)Stash.KeyHoldSeconds[Key];
}
