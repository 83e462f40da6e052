#include "core/script/ScriptCode.h"
#include "core/object/Class.h"
#include "core/config/Localize.h"

// Script's way into localised texts, the text form of an object's
// properties, the configuration files and the log.

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// The text of a property value is built in a buffer of this many
	// characters (the terminator included); a longer text is cut.
	constexpr INT PROPERTY_TEXT_SIZE = 1024;
	// Booleans in the current language's words.
	constexpr DWORD PROPERTY_TEXT_FLAGS = TF_Localized;

	// The context object's public property of that name (any letter case,
	// searched through the super classes), or null.
	UProperty* FindPublicProperty(UObject* Context, const TCHAR* Name)
	{
		UProperty* Property = FindField<UProperty>(Context->GetClass(), Name);
		return Property && (Property->GetFlags() & OF_Importable) ? Property : nullptr;
	}
}

DWORD UObject::execLog(UObject*, FFrame& Stack, void*)
{
	// Script log lines are dropped; the operands are still evaluated.
	FStringParm Text;
	ReadStringParm(Stack, Text);
	Stack.ReadNameParm(FName(NAME_ScriptLog));
	P_FINISH;
	return NR_NoValue;
}

DWORD UObject::execWarn(UObject*, FFrame& Stack, void*)
{
	FStringParm Text;
	ReadStringParm(Stack, Text);
	P_FINISH;
	Stack.Logf("%s", *Text);
	return NR_NoValue;
}

DWORD UObject::execSaveConfig(UObject* Context, FFrame& Stack, void*)
{
	P_FINISH;
	Context->SaveConfig(PF_Config, nullptr);
	return NR_NoValue;
}

DWORD UObject::execStaticSaveConfig(UObject* Context, FFrame& Stack, void*)
{
	P_FINISH;
	if (UObject* Default = Context->GetClass() ? Context->GetClass()->GetDefaultObject() : nullptr)
		Default->SaveConfig(PF_Config, nullptr);
	return NR_NoValue;
}

DWORD UObject::execResetConfig(UObject* Context, FFrame& Stack, void*)
{
	P_FINISH;
	if (Context->GetClass())
		UObject::ResetConfig(Context->GetClass());
	return NR_NoValue;
}

DWORD UObject::execLocalize(UObject*, FFrame& Stack, void* Result)
{
	FStringParm Section, Key, Package;
	ReadStringParm(Stack, Section);
	ReadStringParm(Stack, Key);
	ReadStringParm(Stack, Package);
	P_FINISH;
	SetStringResult(Result, ::Localize(*Section, *Key, *Package, nullptr, 0));
	return NR_Written;
}

DWORD UObject::execGetPropertyText(UObject* Context, FFrame& Stack, void* Result)
{
	FStringParm Name;
	ReadStringParm(Stack, Name);
	P_FINISH;
	FString Text;
	if (UProperty* Property = FindPublicProperty(Context, *Name))
	{
		// The object is its own comparison base, so the value is always written.
		Property->ExportText(0, Text, (const BYTE*)Context, (const BYTE*)Context, PROPERTY_TEXT_FLAGS);
		if (Text.Len() >= PROPERTY_TEXT_SIZE)
			Text = Text.Mid(0, PROPERTY_TEXT_SIZE - 1);
	}
	SetStringResult(Result, *Text);
	return NR_Written;
}

DWORD UObject::execSetPropertyText(UObject* Context, FFrame& Stack, void*)
{
	FStringParm Name, Value;
	ReadStringParm(Stack, Name);
	ReadStringParm(Stack, Value);
	P_FINISH;
	UProperty* Property = FindPublicProperty(Context, *Name);
	if (Property && !(Property->HasAnyFlags(PF_Const)))
		Property->ImportText(*Value, (BYTE*)Context + Property->Offset, PROPERTY_TEXT_FLAGS);
	return NR_NoValue;
}
