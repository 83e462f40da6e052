#include "core/object/Class.h"
#include "core/object/CoreClasses.h"
#include "core/object/CoreStartup.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/config/Localize.h"
#include "core/object/ObjectLoading.h"
#include "core/object/ObjectMessages.h"
#include "core/containers/TextParse.h"

#include <cstring>
#include "platform/ImageSection.h"

namespace
{
	// The transient package, the language of localised text, and the
	// objects whose registration waits for the object system.
	struct FObjectLookupState
	{
		UPackage* TransientPackage = nullptr;
		TCHAR Language[64] = "int";
		TArray<UObject*> Registrants;
	};
	ENGINE_IMAGE_DATA constinit FObjectLookupState Lookup;
}

UBOOL UObject::ResolveDottedName(UObject*& InOuter, const TCHAR*& InName, UBOOL Create, UBOOL FailOnError,
	TCHAR* NameBuffer, INT NameBufferSize)
{
	static TCHAR ConfigValue[1024];
	const TCHAR* Name = InName;
	size_t Len = strlen(Name);
	if ((StrCompareNoCaseN(Name, "ini:", 4) == 0 || StrCompareNoCaseN(Name, "usr:", 4) == 0) &&
		Len >= 4 && Len <= 1023 && strchr(Name, '.'))
	{
		TCHAR Text[256];
		StrCopyBounded(Text, sizeof(Text), Name + 4);
		TCHAR* Dot = strrchr(Text, '.');
		bool Found = false;
		if (Dot)
		{
			*Dot = 0;
			const TCHAR* File = StrCompareNoCaseN(Name, "ini:", 4) == 0 ? "System" : "User";
			Found = ReadObjectNameConfig(File, Text, Dot + 1, ConfigValue, sizeof(ConfigValue));
		}
		if (!Found)
		{
			if (FailOnError)
				FatalErrorf("%s", *CoreErrorMessage("ConfigNotFound", Name));
			return 0;
		}
		Name = ConfigValue;
	}
	while (const TCHAR* Dot = strchr(Name, '.'))
	{
		TCHAR Part[256];
		INT PartLen = (INT)(Dot - Name) < 255 ? (INT)(Dot - Name) : 255;
		memcpy(Part, Name, (size_t)PartLen);
		Part[PartLen] = 0;
		if (Create)
		{
			InOuter = CreatePackage(InOuter, Part);
		}
		else
		{
			UObject* Next = FindObjectByName(UPackage::GetClassObject(), InOuter, Part, 0);
			if (!Next)
				Next = FindObjectByName(UObject::GetClassObject(), InOuter, Part, 0);
			if (!Next)
				return 0;
			InOuter = Next;
		}
		Name = Dot + 1;
	}
	if (NameBuffer && NameBufferSize > 0)
	{
		StrCopyBounded(NameBuffer, NameBufferSize, Name);
		Name = NameBuffer;
	}
	InName = Name;
	return 1;
}

namespace
{
	bool ClassFits(const UObject* Object, UClass* Class, UBOOL ExactClass)
	{
		if (!Class)
			return true;
		return ExactClass ? Object->Class == Class : Object->IsA(Class);
	}
}

UObject* UObject::FindObjectByName(UClass* Class, UObject* InOuter, const TCHAR* InName, UBOOL ExactClass)
{
	bool AnyPackage = InOuter == (UObject*)ANY_PACKAGE;
	if (AnyPackage)
		InOuter = nullptr;
	const TCHAR* Name = InName;
	TCHAR Last[NAME_SIZE];
	// A name without a dot is neither a path nor a configured name: it is
	// looked up as it stands (the name table cuts it as the copy would).
	if (strchr(Name, '.') && !ResolveDottedName(InOuter, Name, 0, 0, Last, sizeof(Last)))
		return nullptr;
	FName ObjectName(Name, FNAME_Find);
	if (ObjectName.IsNone() && StrCompareNoCase(Name, "None") != 0)
		return nullptr;
	for (UObject* O = ObjectHash[ObjectHashBucket(ObjectName)]; O; O = O->HashNext)
	{
		if (O->Name != ObjectName)
			continue;
		bool OuterFits;
		if (AnyPackage && !InOuter)
			OuterFits = true;
		else if (AnyPackage)
			OuterFits = O->Outer == InOuter || O->IsIn(InOuter);
		else
			OuterFits = O->Outer == InOuter;
		if (OuterFits && ClassFits(O, Class, ExactClass))
			return O;
	}
	return nullptr;
}

UObject* UObject::FindObjectByFName(UClass* Class, UObject* InOuter, FName InName, UBOOL ExactClass)
{
	if (InName.IsNone())
		return nullptr;
	bool AnyPackage = InOuter == (UObject*)ANY_PACKAGE;
	for (UObject* O = ObjectHash[ObjectHashBucket(InName)]; O; O = O->HashNext)
		if (O->Name == InName && (AnyPackage || O->Outer == InOuter) && ClassFits(O, Class, ExactClass))
			return O;
	return nullptr;
}

UObject* UObject::FindObjectInOuterNamed(UClass* Class, FName OuterName, FName InName)
{
	for (UObject* O = ObjectHash[ObjectHashBucket(InName)]; O; O = O->HashNext)
		if (O->Name == InName && O->Outer && O->Outer->Name == OuterName && ClassFits(O, Class, 0))
			return O;
	return nullptr;
}

UPackage* UObject::CreatePackage(UObject* InOuter, const TCHAR* PackageName)
{
	const TCHAR* Name = PackageName;
	TCHAR Last[NAME_SIZE];
	ResolveDottedName(InOuter, Name, 1, 0, Last, sizeof(Last));
	FName PackageFName(Name, FNAME_Add);
	UPackage* Package = (UPackage*)FindObjectByFName(UPackage::GetClassObject(), InOuter, PackageFName, 0);
	if (!Package)
	{
		Package = (UPackage*)AllocateObject(UPackage::GetClassObject(), InOuter, PackageFName, OF_Importable, nullptr, GlobalError);
		if (Package)
			UPackage::ConstructInPlace(Package);
	}
	return Package;
}

UPackage* UObject::GetTransientPackage()
{
	return Lookup.TransientPackage;
}

namespace
{
	// The base object's script part declares no members of its own: its
	// layout is the object header, whose size is the compiler's.
	const FNativeMemberList ObjectMemberList = {"Object", (INT)sizeof(UObject), nullptr, 0};
}

void UObject::InitObjectSystem()
{
	const TCHAR* CommandLine = GetCommandLineText();
	ParseSwitch(CommandLine, "CONFLICTS");
	NoGarbageCollection = ParseSwitch(CommandLine, "NOGC");

	ObjectTable.Empty(MaxObjects);
	FreeIndices.Empty();
	memset(ObjectHash, 0, sizeof(ObjectHash));

	UObject::GetClassObject()->NativeMembers = &ObjectMemberList;
	UClass::GetClassObject();
	USubsystem::GetClassObject();
	USystem::GetClassObject();
	UProperty::GetClassObject();
	UStructProperty::GetClassObject();
	UField::GetClassObject();
	UMapProperty::GetClassObject();
	UArrayProperty::GetClassObject();
	UFixedArrayProperty::GetClassObject();
	UStrProperty::GetClassObject();
	UNameProperty::GetClassObject();
	UClassProperty::GetClassObject();
	UObjectProperty::GetClassObject();
	UFloatProperty::GetClassObject();
	UBoolProperty::GetClassObject();
	UIntProperty::GetClassObject();
	UByteProperty::GetClassObject();
	UDelegateProperty::GetClassObject();
	ULanguage::GetClassObject();
	UTextBufferFactory::GetClassObject();
	UFactory::GetClassObject();
	UPackage::GetClassObject();
	UCommandlet::GetClassObject();
	ULinkerSave::GetClassObject();
	ULinker::GetClassObject();
	ULinkerLoad::GetClassObject();
	UEnum::GetClassObject();
	UTextBuffer::GetClassObject();
	UConst::GetClassObject();
	UFunction::GetClassObject();
	UStruct::GetClassObject();
	if (!IsOfflineBuild())
		UPackageMap::GetClassObject();

	ObjectSystemInitialized = 1;
	RegisterPending();

	Lookup.TransientPackage = (UPackage*)AllocateObject(UPackage::GetClassObject(), nullptr, FName("Transient", FNAME_Add), 0, nullptr, GlobalError);
	if (Lookup.TransientPackage)
	{
		UPackage::ConstructInPlace(Lookup.TransientPackage);
		AddToRoot(Lookup.TransientPackage);
	}
}

void UObject::RegisterPending()
{
	RegistrationDepth++;
	if (RegistrationDepth == 1)
	{
		while (PendingRegistrants)
		{
			UObject* Object = PendingRegistrants;
			PendingRegistrants = Object->PendingNext;
			Object->PendingNext = nullptr;
			Lookup.Registrants.AddItem(Object);
		}
		for (INT i = 0; i < Lookup.Registrants.Num; i++)
			if (Lookup.Registrants[i]->Index == INDEX_NONE)
				Lookup.Registrants[i]->CompleteRegistration();
		Lookup.Registrants.Empty();
	}
	RegistrationDepth--;
}

const TCHAR* UObject::GetLanguage()
{
	return Lookup.Language;
}

void UObject::SetLanguage(const TCHAR* InLanguage)
{
	StrCopyBounded(Lookup.Language, sizeof(Lookup.Language), InLanguage);
	// The words of property text in the new language; a word the Core
	// localisation lacks stays the English one.
	struct
	{
		FString* Word;
		const TCHAR* Key;
	} Words[] = {
		{&LocalizedWords.None, "None"},
		{&LocalizedWords.True, "True"},
		{&LocalizedWords.False, "False"},
		{&LocalizedWords.Yes, "Yes"},
		{&LocalizedWords.No, "No"},
	};
	for (auto& W : Words)
	{
		const TCHAR* Text = Localize("General", W.Key, "Core", nullptr, 1);
		*W.Word = *Text ? Text : W.Key;
	}
	SetLocalizedTrueText(*LocalizedWords.True);
	for (INT i = 0; i < ObjectTable.Num; i++)
		if (ObjectTable[i])
			ObjectTable[i]->ReloadLocalized();
}

UFunction* UObject::FindFunction(FName InName, UBOOL GlobalOnly) const
{
	if (!GlobalOnly && StateFrame && StateFrame->StateNode)
		if (UFunction* F = StateFrame->StateNode->FindHashedFunction(InName))
			return F;
	return Class ? Class->FindHashedFunction(InName) : nullptr;
}

UFunction* UObject::FindFunctionStrict(FName InName, UBOOL GlobalOnly) const
{
	UFunction* F = FindFunction(InName, GlobalOnly);
	return F && (F->Class->ClassFlags & CF_IsFunction) ? F : nullptr;
}

UState* UObject::FindState(FName InName) const
{
	UStruct* S = Class ? Class->FindHashedFunction(InName) : nullptr;
	return S && (S->Class->ClassFlags & CF_IsState) ? (UState*)S : nullptr;
}

UFunction* UObject::FindScriptFunction(FName InName, UBOOL GlobalOnly) const
{
	return ScriptingEnabled ? FindFunction(InName, GlobalOnly) : nullptr;
}

void UObject::ExitObjectSystem()
{
	// Everything lives in the engine heap, which the next boot pass clears:
	// only the object system's own state is forgotten here.
	ObjectSystemInitialized = 0;
	RegistrationDepth = 0;
	ObjectTable.Empty();
	FreeIndices.Empty();
	RootSet.Empty();
	Lookup.Registrants.Empty();
	memset(ObjectHash, 0, sizeof(ObjectHash));
	PendingRegistrants = nullptr;
	Lookup.TransientPackage = nullptr;
	GlobalSystem = nullptr;
	// The words live in the engine heap, which the next boot pass clears.
	LocalizedWords = FLocalizedWords();
	SetLocalizedTrueText("True");
	ResetLoadingState();
	ForgetNativeClasses();
}
