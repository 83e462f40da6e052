/*
 * Registers the small native classes of the Core package and supplies their serialisers, script
 * properties and native functions. Static constructors bind members to named properties by byte
 * offset, and the Serialize methods serve loading, saving and reference walks alike. Commandlets
 * cross between C++ and script both ways: Main calls a script function, while execMain takes a
 * script call back to the virtual Main.
 */
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"

#include <cstddef>
#include <cstring>
#include "platform/ImageSection.h"

IMPLEMENT_CLASS(UPackage, "Core", "Package", CF_SmallObject)
IMPLEMENT_CLASS(USubsystem, "Core", "Subsystem", CF_Abstract | CF_Transient)
IMPLEMENT_CLASS(ULanguage, "Core", "Language", CF_Abstract | CF_Transient)
IMPLEMENT_CLASS(UTextBuffer, "Core", "TextBuffer", 0)
IMPLEMENT_CLASS(UEnum, "Core", "Enum", CF_SmallObject)
IMPLEMENT_CLASS(UCommandlet, "Core", "Commandlet", CF_Abstract | CF_Transient | CF_Localized)
IMPLEMENT_CLASS_FULL(UFactory, "Core", "Factory", CF_Abstract, "System", &UFactory::StaticConstructor)
IMPLEMENT_CLASS_FULL(UTextBufferFactory, "Core", "TextBufferFactory", 0, "System", &UTextBufferFactory::StaticConstructor)
IMPLEMENT_CLASS_FULL(USystem, "Core", "System", CF_Config, "System", &USystem::StaticConstructor)

ENGINE_IMAGE_DATA USystem* GlobalSystem = nullptr;

// Text buffer.

void UTextBuffer::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	// The order of these three is the stored layout, so data already saved depends on it.
	Ar << Pos << Top << Text;
}

// The output device side of the class: logged text is appended without a line break, whatever the
// event, and Pos and Top stay as they are.
void UTextBuffer::Serialize(const TCHAR* Data, EName)
{
	Text += Data;
}

// Enumeration.

FArchive& SerializeCompactNames(FArchive& Ar, TPooledArray<FName>& Names)
{
	// Archives that neither load nor save count 8 bytes more in the first figure: three names give
	// 20 and 12 there, but 12 and 12 when saving.
	Ar.CountBytes((SQWORD)Names.Num * 4 + ((!Ar.IsLoading && !Ar.IsSaving) ? 8 : 0), (SQWORD)Names.Num * 4);
	if (Ar.IsLoading)
	{
		INT Count = 0;
		Ar << AR_INDEX(Count);
		Names.Empty();
		// The count comes from the archive, so it is checked before the loop relies on it; a
		// refused count leaves the array empty.
		if (Ar.IsError || Ar.RejectCount(Count, 1))
			return Ar;
		for (INT i = 0; i < Count && !Ar.IsError; i++)
		{
			FName Name;
			Ar << Name;
			*Names.AddNew() = Name;
		}
	}
	else
	{
		// Reference walks such as FReferenceMarker also come through here, neither loading nor
		// saving, and so visit every name.
		INT Count = Names.Num;
		Ar << AR_INDEX(Count);
		for (INT i = 0; i < Names.Num; i++)
			Ar << Names[i];
	}
	return Ar;
}

void UEnum::Serialize(FArchive& Ar)
{
	UField::Serialize(Ar);
	SerializeCompactNames(Ar, Names);
}

// Commandlet.

INT UCommandlet::Main(const TCHAR* Parms)
{
	UFunction* Function = FindScriptFunction(FName(NAME_Main));
	if (!Function)
		return 0;
	// CallEvent receives only the address of this block, so its order must match the script
	// function: the string parameter, then the return value. Result starts at 0, the same answer
	// as when no function is found.
	struct FParms
	{
		FString Text;
		INT Result;
	} P{FString(Parms), 0};
	CallEvent(Function, &P);
	return P.Result;
}

DWORD UCommandlet::execMain(UObject* Context, FFrame& Stack, void* Result)
{
	FString Parms;
	ReadStringParm(Stack, Parms);
	// The end of the parameters must be consumed before Main runs, so that the script stream
	// stands past this call.
	Stack.SkipEndOfParms();
	*(INT*)Result = ((UCommandlet*)Context)->Main(*Parms);
	return NR_Written;
}

// Factories.

void UFactory::StaticConstructor(UObject* Defaults)
{
	UClass* Class = Defaults->Class;
	DeclareNativeProperty<UStrProperty>(Class, "Description", offsetof(UFactory, Description), 0);
	DeclareNativeProperty<UStrProperty>(Class, "InContextCommand", offsetof(UFactory, InContextCommand), 0);
	DeclareNativeProperty<UStrProperty>(Class, "OutOfContextCommand", offsetof(UFactory, OutOfContextCommand), 0);
	DeclareNativeArray<UStrProperty>(Class, "Formats", offsetof(UFactory, Formats), 0);
}

void UFactory::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	// Loading and saving skip both class references; they are shown only to walks like the garbage
	// collector's, which may null a reference to a discarded object.
	if (!Ar.IsLoading && !Ar.IsSaving)
	{
		Ar.SerializeObjectRef((UObject*&)SupportedClass);
		Ar.SerializeObjectRef((UObject*&)ContextClass);
	}
}

void UTextBufferFactory::StaticConstructor(UObject* Defaults)
{
	UTextBufferFactory* Factory = (UTextBufferFactory*)Defaults;
	Factory->SupportedClass = UTextBuffer::GetClassObject();
	// Only these two bits change: option bits of 0x1 become 0, then 0x8.
	Factory->OptionBits &= ~(DWORD)OPTION_CreateNew;
	Factory->OptionBits |= OPTION_Text;
	new (Factory->Formats.AddNew()) FString("txt;Text files");
}

UObject* UTextBufferFactory::FactoryCreateText(UClass*, UObject* Parent, FName InName, DWORD InFlags, UObject*,
	const TCHAR*, const TCHAR*& Buffer, const TCHAR*, FFeedbackContext*)
{
	UTextBuffer* Result = (UTextBuffer*)AllocateObject(UTextBuffer::GetClassObject(), Parent, InName, InFlags, nullptr, GlobalError);
	if (!Result)
		return nullptr;
	// The constructor must run before Text is assigned, because AllocateObject only provides the
	// object.
	UTextBuffer::ConstructInPlace(Result);
	// The end pointer is not used, so the text must be null-terminated; a null buffer gives an
	// empty text.
	Result->Text = Buffer ? Buffer : "";
	return Result;
}

// System.

void USystem::StaticConstructor(UObject* Defaults)
{
	UClass* Class = Defaults->Class;
	// Unlike the factory's properties, these carry PF_Config. LicenseeMode is not declared here;
	// InitSystem sets it.
	DeclareNativeProperty<UIntProperty>(Class, "PurgeCacheDays", offsetof(USystem, PurgeCacheDays), PF_Config);
	DeclareNativeProperty<UStrProperty>(Class, "SavePath", offsetof(USystem, SavePath), PF_Config);
	DeclareNativeProperty<UStrProperty>(Class, "CachePath", offsetof(USystem, CachePath), PF_Config);
	DeclareNativeProperty<UStrProperty>(Class, "CacheExt", offsetof(USystem, CacheExt), PF_Config);
	DeclareNativeArray<UStrProperty>(Class, "Paths", offsetof(USystem, Paths), PF_Config);
	DeclareNativeArray<UNameProperty>(Class, "Suppress", offsetof(USystem, Suppress), PF_Config);
}

// Native tables of the Core package.

namespace
{
	// The lookup gets no row count, so the null row must stay last.
	FNativeRow CommandletNatives[] = {
		{"intUCommandletexecMain", &UCommandlet::execMain, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindCommandletNative(const TCHAR* Name)
{
	return FindNativeRow(CommandletNatives, Name);
}

void RegisterCoreNatives()
{
	RegisterObjectNatives();
	RegisterNative(-1, &UCommandlet::execMain);
}
