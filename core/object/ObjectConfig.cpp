// Object configuration and localised properties: config properties take
// their values from the ini files, localised properties from the
// localisation files, both in the properties' text form.

#include "core/object/Class.h"
#include "core/config/ConfigCache.h"
#include "core/base/CoreGlobals.h"
#include "core/config/Localize.h"
#include "core/containers/CString.h"
#include "core/object/Property.h"
#include "core/containers/TextParse.h"

#include <cstring>

namespace
{
	constexpr INT CONFIG_VALUE_SIZE = 1024;
	constexpr INT CONFIG_KEY_SIZE = 1024;
	constexpr INT RESET_SECTION_SIZE = 32000;

	bool IsInObjectTable(const UObject* Object)
	{
		return Object->Index >= 0 && Object->Index < ObjectTable.Num && ObjectTable[Object->Index] == Object;
	}

	// Empties one dynamic array value and gives it Count zeroed elements.
	void ResizeArrayValue(UArrayProperty* Array, FArray* Value, INT Count)
	{
		UProperty* Element = Array->ElementProperty;
		INT Step = Element->GetSize();
		if (Element->PropFlags & PF_NeedsCtor)
			for (INT i = 0; i < Value->Num; i++)
				Element->DestroyValue((BYTE*)Value->Data + i * Step);
		Value->FreeStorage();
		if (Count > 0 && Step > 0)
			Value->AddZeroed(Count, Step);
	}

	// Fills a dynamic array from every value of a key in a section, in
	// the order the file holds them.
	void LoadArrayValue(UArrayProperty* Array, FArray* Value, FIniSection* Section, const TCHAR* Key)
	{
		if (!Array->ElementProperty)
			return;
		// The values are copied first: an import may load objects, and
		// anything that loads an ini file moves the cache's sections.
		TArray<FString> Values;
		for (INT i = 0; i < Section->Pairs.Num; i++)
			if (Section->Pairs[i].Key == Key)
				new (Values.AddNew()) FString(Section->Pairs[i].Value);
		ResizeArrayValue(Array, Value, Values.Num);
		INT Step = Array->ElementProperty->GetSize();
		if (Step <= 0)
			return;
		for (INT i = 0; i < Values.Num; i++)
			Array->ElementProperty->ImportText(*Values[i], (BYTE*)Value->Data + i * Step, 0);
	}
}

void UObject::LoadConfig(UBOOL Propagate, UClass* InClass, const TCHAR* Filename)
{
	if (!InClass)
		InClass = Class;
	if (!Class || !InClass || !(InClass->ClassFlags & CF_Config) || !GlobalConfigCache)
		return;
	if (Propagate && InClass->GetSuperClass())
		LoadConfig(Propagate, InClass->GetSuperClass(), Filename);

	const bool PerObject = Class && (Class->ClassFlags & CF_PerObjectConfig) && IsInObjectTable(this);

	TCHAR File[NAME_SIZE];
	if (Filename)
		StrCopyBounded(File, (INT)sizeof(File), Filename);
	else if (PerObject && Outer)
		StrCopyBounded(File, (INT)sizeof(File), Outer->GetName());
	else
		StrCopyBounded(File, (INT)sizeof(File), Class->ConfigName.ToText());

	TCHAR ClassSection[1024];
	TCHAR Section[1024];
	if (PerObject)
		StrCopyBounded(ClassSection, (INT)sizeof(ClassSection), GetName());
	else
		PathNameOf(InClass, nullptr, ClassSection);

	UClass* ArrayClass = UArrayProperty::GetClassObject();
	UClass* MapClass = UMapProperty::GetClassObject();
	TCHAR Key[CONFIG_KEY_SIZE];
	TCHAR Value[CONFIG_VALUE_SIZE];
	for (FFieldIterator It(InClass); It; ++It)
	{
		UProperty* Property = *It;
		if (!(Property->PropFlags & PF_Config))
			continue;
		const TCHAR* SectionText = ClassSection;
		if (!PerObject && (Property->PropFlags & PF_GlobalConfig))
		{
			PathNameOf(Property->GetOwnerClass(), nullptr, Section);
			SectionText = Section;
		}
		const bool IsArray = Property->IsA(ArrayClass);
		const bool IsMap = Property->IsA(MapClass);
		for (INT Index = 0; Index < Property->ArrayCount; Index++)
		{
			if (Property->ArrayCount == 1)
				StrCopyBounded(Key, (INT)sizeof(Key), Property->GetName());
			else
				FormatToBufferSized(Key, (INT)sizeof(Key), "%s[%i]", Property->GetName(), Index);
			BYTE* Data = (BYTE*)this + Property->Offset + Index * Property->ElementBytes;

			if (IsArray || IsMap)
			{
				// Read-only: looking at a section must not mark its file
				// changed.
				FIniSection* Found = GlobalConfigCache->FindSection(SectionText, 0, 1, File);
				// Map values are looked up but not filled.
				if (Found && IsArray)
					LoadArrayValue((UArrayProperty*)Property, (FArray*)Data, Found, Key);
				continue;
			}
			if (GlobalConfigCache->GetString(SectionText, Key, Value, (INT)sizeof(Value), File))
				Property->ImportText(Value, Data, 0);
		}
	}
}

void UObject::SaveConfig(DWORD PropertyFlags, const TCHAR* Filename)
{
	// Configuration changed at run time is kept in memory only.
	(void)PropertyFlags;
	(void)Filename;
}

void UObject::ResetConfig(UClass* InClass)
{
	if (!InClass || !GlobalConfigCache)
		return;
	const TCHAR* DefaultsFile;
	if (InClass->ConfigName == FName(NAME_System))
		DefaultsFile = "Default.ini";
	else if (InClass->ConfigName == FName(NAME_User))
		DefaultsFile = "DefUser.ini";
	else
		return;

	TCHAR ConfigFile[NAME_SIZE];
	StrCopyBounded(ConfigFile, (INT)sizeof(ConfigFile), InClass->ConfigName.ToText());
	TCHAR Section[1024];
	PathNameOf(InClass, nullptr, Section);

	// The section as "key=value" texts, each ended by a zero, the list by
	// an empty text.
	TCHAR Entries[RESET_SECTION_SIZE];
	GlobalConfigCache->GetSection(Section, Entries, RESET_SECTION_SIZE, DefaultsFile);
	Entries[RESET_SECTION_SIZE - 2] = 0;
	Entries[RESET_SECTION_SIZE - 1] = 0;
	for (TCHAR* Entry = Entries; *Entry; Entry += strlen(Entry) + 1)
	{
		TCHAR* Equals = strchr(Entry, '=');
		if (!Equals)
			continue;
		*Equals = 0;
		GlobalConfigCache->SetString(Section, Entry, Equals + 1, ConfigFile);
		*Equals = '=';
	}

	UClass* ClassClass = UClass::GetClassObject();
	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		if (Object && Object->Class == ClassClass && ((UClass*)Object)->IsChildOf(InClass) && ((UClass*)Object)->Defaults)
			((UObject*)((UClass*)Object)->Defaults)->LoadConfig(1);
	}
	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		if (Object && Object->Class && Object->Class->IsChildOf(InClass))
		{
			Object->LoadConfig(1);
			Object->PostEditChange();
		}
	}
}

void UObject::LoadLocalized()
{
	UClass* C = Class;
	if (!C || !(C->ClassFlags & CF_Localized))
		return;
	TCHAR Package[NAME_SIZE];
	TCHAR Section[NAME_SIZE];
	const bool InTable = IsInObjectTable(this);
	if (InTable && (Flags & OF_PerObjectLocalized) && Outer && Outer->Outer)
	{
		TCHAR Prefix[NAME_SIZE];
		StrCopyBounded(Package, (INT)sizeof(Package), Outer->Outer->GetName());
		StrCopyBounded(Section, (INT)sizeof(Section), Outer->GetName());
		StrCopyBounded(Prefix, (INT)sizeof(Prefix), GetName());
		LocalizeStruct(C, Package, Section, Prefix, (BYTE*)this);
		return;
	}
	UObject* PackageObject = InTable ? Outer : C->Outer;
	if (!PackageObject)
		return;
	StrCopyBounded(Package, (INT)sizeof(Package), PackageObject->GetName());
	StrCopyBounded(Section, (INT)sizeof(Section), InTable ? GetName() : C->GetName());
	LocalizeStruct(C, Package, Section, nullptr, (BYTE*)this);
}

void UObject::LocalizeStruct(UStruct* Struct, const TCHAR* Package, const TCHAR* Section, const TCHAR* KeyPrefix, BYTE* Data)
{
	if (!Struct || !Data)
		return;
	TCHAR Key[CONFIG_KEY_SIZE];
	for (FFieldIterator It(Struct); It; ++It)
	{
		UProperty* Property = *It;
		for (INT Index = 0; Index < Property->ArrayCount; Index++)
		{
			INT Used = 0;
			Key[0] = 0;
			if (KeyPrefix)
				Used = FormatToBufferSized(Key, (INT)sizeof(Key), "%s.", KeyPrefix);
			if (Used < 0 || Used >= (INT)sizeof(Key))
				Used = (INT)strlen(Key);
			if (Property->ArrayCount > 1)
				FormatToBufferSized(Key + Used, (INT)sizeof(Key) - Used, "%s[%d]", Property->GetName(), Index);
			else
				StrCopyBounded(Key + Used, (INT)sizeof(Key) - Used, Property->GetName());
			LocalizeProperty(Property, Package, Section, Key, Data + Property->Offset + Index * Property->ElementBytes);
		}
	}
}

void UObject::LocalizeProperty(UProperty* Property, const TCHAR* Package, const TCHAR* Section, const TCHAR* Key, BYTE* Data)
{
	if (!Property || !Data)
		return;
	if (Property->IsA(UStructProperty::GetClassObject()))
	{
		LocalizeStruct(((UStructProperty*)Property)->StructType, Package, Section, Key, Data);
		return;
	}
	if (!(Property->PropFlags & PF_Localized))
		return;
	// Without localisation files the lookup answers the key itself, which
	// is no value of the property.
	if (!EngineStarted || !GlobalConfigCache)
		return;
	TCHAR Text[CONFIG_VALUE_SIZE];
	StrCopyBounded(Text, (INT)sizeof(Text), Localize(Section, Key, Package, nullptr, 1));
	if (Text[0])
		Property->ImportText(Text, Data, TF_Localized);
}

void UObject::ReloadLocalized()
{
	LoadLocalized();
	if (Class == UClass::GetClassObject() && ((UClass*)this)->Defaults)
		((UObject*)((UClass*)this)->Defaults)->LoadLocalized();
}
