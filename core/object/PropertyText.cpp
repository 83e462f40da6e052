// The text forms of property values: export and import of every kind, the
#include "core/base/CoreHost.h"
// token reader they share, and the declaration text of native headers.
#include "core/object/Property.h"
#include "core/object/CoreClasses.h"
#include "core/containers/TextParse.h"

#include <cstdlib>
#include <cstring>
#include "platform/ImageSection.h"


namespace
{
	// ReadToken refuses a token that fills the buffer up to its last place, so the longest one
	// accepted is 1022 characters here and 4094 with STRING_TOKEN_SIZE.
	constexpr INT TOKEN_SIZE = 1024;
	constexpr INT STRING_TOKEN_SIZE = 4096;
	// Counts the terminator: a struct member name, or either half of a delegate's text, can have
	// up to 63 characters.
	constexpr INT MEMBER_NAME_SIZE = 64;

	bool IsDigit(TCHAR C) { return C >= '0' && C <= '9'; }
	bool IsLetterOrDigit(TCHAR C) { return IsDigit(C) || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
	bool IsLineEnd(TCHAR C) { return C == '\r' || C == '\n'; }

	// Any other character counts as 0, so a malformed escape still yields a character instead of
	// failing the token.
	INT HexValue(TCHAR C)
	{
		if (C >= '0' && C <= '9')
			return C - '0';
		if (C >= 'a' && C <= 'f')
			return C - 'a' + 10;
		if (C >= 'A' && C <= 'F')
			return C - 'A' + 10;
		return 0;
	}

	// Every message of the text forms goes to the warning device.
	void Warn(const TCHAR* Text)
	{
		GlobalWarn->Log(NAME_Warning, Text);
	}

	// The words for true and false in the current language; "True" and
	// "False" until the language gives its own.
	const TCHAR* TrueWord() { return LocalizedWords.True.IsEmpty() ? "True" : *LocalizedWords.True; }
	const TCHAR* FalseWord() { return LocalizedWords.False.IsEmpty() ? "False" : *LocalizedWords.False; }

	// Appends Text between double quotes in the form ReadToken reads back:
	// a backslash doubled, and a double quote, CR or LF as a backslash and
	// two hexadecimal digits, so that every text survives the round trip.
	void AppendQuoted(FString& Out, const TCHAR* Text)
	{
		static const TCHAR Digits[] = "0123456789ABCDEF";
		Out += "\"";
		// Run is the start of the plain stretch not yet written. The loop moves on over plain
		// characters and flushes the stretch when it meets a character to escape or the
		// terminator.
		const TCHAR* Run = Text;
		for (const TCHAR* P = Text;; P++)
		{
			TCHAR C = *P;
			bool Escape = C == '\\' || C == '"' || C == '\r' || C == '\n';
			if (!Escape && C)
				continue;
			if (P > Run)
			{
				INT Len = (INT)(P - Run);
				// Appending needs terminated text and the stretch has no terminator of its own, so
				// it is copied out in pieces of at most 255 characters.
				TCHAR Chunk[256];
				for (INT Done = 0; Done < Len;)
				{
					INT Take = Len - Done < (INT)sizeof(Chunk) - 1 ? Len - Done : (INT)sizeof(Chunk) - 1;
					memcpy(Chunk, Run + Done, (size_t)Take);
					Chunk[Take] = 0;
					Out += Chunk;
					Done += Take;
				}
			}
			if (!C)
				break;
			// Starts as the doubled backslash; for the other three the second place is overwritten
			// and the third filled. A double quote (hex 22) becomes \22 and a line feed becomes
			// \0A, with the last zero as terminator.
			TCHAR Escaped[4] = {'\\', '\\', 0, 0};
			if (C != '\\')
			{
				Escaped[1] = Digits[((BYTE)C) >> 4];
				Escaped[2] = Digits[((BYTE)C) & 15];
			}
			Out += Escaped;
			Run = P + 1;
		}
		Out += "\"";
	}

	// Decimal digits as a 32-bit value, wrapping like the console's
	// arithmetic; a leading "-" negates. Stops at the first other character.
	INT DecimalValue(const TCHAR* Text)
	{
		bool Negative = *Text == '-';
		if (Negative)
			Text++;
		// Unsigned arithmetic keeps overflow well defined: "4294967295" comes out as -1, and "-5"
		// as 0 - 5, which is -5 as an INT.
		DWORD Value = 0;
		for (; IsDigit(*Text); Text++)
			Value = Value * 10u + (DWORD)(*Text - '0');
		return (INT)(Negative ? 0u - Value : Value);
	}

	// Format must hold exactly one %s, which Text fills.
	void LogQuoting(const TCHAR* Format, const TCHAR* Text)
	{
		GlobalWarn->LogfEvent(NAME_Warning, Format, Text);
	}

	// A null scope or an empty name gives null, so callers can pass an unresolved owner straight
	// in. The cast relies on the lookup being limited to fields of the function class.
	UFunction* FindFunctionIn(UStruct* Where, const TCHAR* NameText)
	{
		if (!Where || !*NameText)
			return nullptr;
		return (UFunction*)FindFieldOfClass(Where, UFunction::GetClassObject(), NameText);
	}

	// True when both functions take the same parameters: as many, and pair
	// by pair of the same property class and the same out-parameter bit.
	bool SameParameters(UFunction* A, UFunction* B)
	{
		FFieldIterator ItA(A), ItB(B);
		for (;;)
		{
			// Both iterators skip fields that are not parameters, such as locals, so the
			// comparison pairs the nth parameter of one function with the nth of the other.
			while (ItA && !(ItA->PropFlags & PF_Parm))
				++ItA;
			while (ItB && !(ItB->PropFlags & PF_Parm))
				++ItB;
			// When either list has ended, the functions match only if the other has ended too.
			if (!ItA || !ItB)
				return !ItA && !ItB;
			if (ItA->Class != ItB->Class || ((ItA->PropFlags ^ ItB->PropFlags) & PF_OutParm))
				return false;
			++ItA;
			++ItB;
		}
	}
}

// Reads one token into Buffer and returns where reading goes on, or null on failure. Text that
// opens with a double quote is unescaped up to the closing one; a letter or digit starts a word;
// anything else gives a one-character token. AllowDots lets a word hold dots, which keeps an
// object path in one token.
const TCHAR* ReadToken(const TCHAR* Text, TCHAR* Buffer, INT BufferSize, UBOOL AllowDots)
{
	if (!Text || !Buffer || BufferSize <= 0)
		return nullptr;
	INT Count = 0;
	if (*Text == '"')
	{
		const TCHAR* P = Text + 1;
		while (Count < BufferSize - 1 && *P && *P != '"' && !IsLineEnd(*P))
		{
			TCHAR C = *P++;
			if (C == '\\')
			{
				if (*P == '\\')
				{
					P++;
				}
				else
				{
					// Two hexadecimal digits; the end of the text is never
					// passed over.
					INT High = HexValue(*P);
					if (*P)
						P++;
					INT Low = HexValue(*P);
					if (*P)
						P++;
					C = (TCHAR)(High * 16 + Low);
				}
			}
			Buffer[Count++] = C;
		}
		Buffer[Count] = 0;
		// A full buffer is refused even if the token happened to end there, since a cut-off token
		// would look the same.
		if (Count >= BufferSize - 1)
			return nullptr;
		if (*P != '"')
		{
			Warn("ReadToken: Bad quoted string");
			return nullptr;
		}
		return P + 1;
	}
	// "-" and "_" are taken inside a word but do not start one, so "-5" falls through to the
	// single-character form below.
	if (IsLetterOrDigit(*Text))
	{
		const TCHAR* P = Text;
		while (Count < BufferSize - 1 && (IsLetterOrDigit(*P) || *P == '_' || *P == '-' || (AllowDots && *P == '.')))
			Buffer[Count++] = *P++;
		Buffer[Count] = 0;
		if (Count >= BufferSize - 1)
			return nullptr;
		return P;
	}
	// The character is copied but not passed over: the result is Text itself, so the caller still
	// finds it there. Empty text succeeds with an empty token.
	if (BufferSize > 1)
		Buffer[Count++] = *Text;
	Buffer[Count] = 0;
	return Text;
}

// UProperty.

void UProperty::ExportNativeDeclaration(FString& Out, UBOOL, UBOOL IsParm, UBOOL IsEventParm, UBOOL IsStructMember)
{
	// ExportNativeType replaces Out, so it has to run before the name is appended. For an INT the
	// results are "INT* Name" for an array parameter, "INT& Name" for a single out parameter and
	// "INT Name[4]" for a member of four elements. The array test comes first, so an out array
	// also takes the pointer form.
	ExportNativeType(Out, IsEventParm || IsStructMember);
	FString Suffix = ArrayCount != 1 ? FString::Printf("[%i]", (INT)ArrayCount) : FString();
	if (IsParm && ArrayCount > 1)
		Out += *FString::Printf("* %s", GetName());
	else if (IsParm && (PropFlags & PF_OutParm))
		Out += *FString::Printf("& %s%s", GetName(), *Suffix);
	else
		Out += *FString::Printf(" %s%s", GetName(), *Suffix);
}

void UProperty::ExportTextItem(FString& Out, const BYTE*, const BYTE*, DWORD)
{
	// The result for a kind that does not override this.
	Out = "";
}

const TCHAR* UProperty::ImportText(const TCHAR*, BYTE*, DWORD)
{
	return nullptr;
}

// Exports one element and returns 1, or returns 0 with Out empty when there is no data, the index
// is out of range or the value equals its default. Base and DefaultBase are the starts of whole
// objects or structs; the property's offset is added here, unlike in ExportTextItem, which takes
// the element's own address.
UBOOL UProperty::ExportText(INT Index, FString& Out, const BYTE* Base, const BYTE* DefaultBase, DWORD TextFlags)
{
	Out = "";
	if (!Base || Index < 0 || Index >= ArrayCount)
		return 0;
	INT At = Offset + Index * ElementBytes;
	const BYTE* Value = Base + At;
	const BYTE* Default = DefaultBase ? DefaultBase + At : nullptr;
	// Passing the same pointer as Base and DefaultBase switches the comparison off, so the value
	// is exported even though it equals itself.
	if (Base != DefaultBase && IsIdentical(Value, Default))
		return 0;
	ExportTextItem(Out, Value, Default, TextFlags);
	return 1;
}

// Byte.

void UByteProperty::ExportNativeType(FString& Out, UBOOL)
{
	Out = "BYTE";
}

void UByteProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE*, DWORD)
{
	BYTE Value = *Data;
	// A value past the enum's last name has no word and is written as "(INVALID)".
	if (EnumType)
		Out = Value < EnumType->Names.Num ? EnumType->Names[Value].ToText() : "(INVALID)";
	else
		Out = FString::Printf("%i", (INT)Value);
}

const TCHAR* UByteProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD)
{
	// The enum's names are tried first, without regard to case; text that matches none falls
	// through to the digits, so an enum value may also be given as a number.
	if (EnumType)
	{
		TCHAR Token[TOKEN_SIZE];
		if (const TCHAR* After = ReadToken(Text, Token, TOKEN_SIZE, 0))
		{
			for (INT i = 0; i < EnumType->Names.Num; i++)
			{
				if (StrCompareNoCase(EnumType->Names[i].ToText(), Token) == 0)
				{
					*Data = (BYTE)i;
					return After;
				}
			}
		}
	}
	if (!IsDigit(*Text))
		return nullptr;
	BYTE Value = 0;
	// The cast keeps the low 8 bits at each digit: "300" goes through 3 and 30 and ends as 44.
	for (; IsDigit(*Text); Text++)
		Value = (BYTE)(Value * 10 + (*Text - '0'));
	*Data = Value;
	return Text;
}

// Int.

void UIntProperty::ExportNativeType(FString& Out, UBOOL)
{
	Out = "INT";
}

void UIntProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE*, DWORD)
{
	Out = FString::Printf("%i", *(const INT*)Data);
}

const TCHAR* UIntProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD)
{
	// Text that does not start a number leaves the value alone and still counts as success, with
	// the position unchanged; a caller expecting a separator finds out there.
	if (*Text == '-' || IsDigit(*Text))
	{
		*(INT*)Data = DecimalValue(Text);
		// Passes over minus signs anywhere in the run, while DecimalValue stops at one after the
		// first place: "12-3" stores 12 and is consumed whole.
		while (*Text == '-' || IsDigit(*Text))
			Text++;
	}
	return Text;
}

// Bool.

void UBoolProperty::ExportNativeDeclaration(FString& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEventParm, UBOOL IsStructMember)
{
	ExportNativeType(Out, IsEventParm || IsStructMember);
	FString Suffix = ArrayCount != 1 ? FString::Printf("[%i]", (INT)ArrayCount) : FString();
	// C++ allows a bit-field only as a single class member, so locals, parameters and arrays are
	// declared without ":1".
	if (ArrayCount == 1 && !IsLocal && !IsParm)
		Out += *FString::Printf(" %s%s:1", GetName(), *Suffix);
	else if (IsParm && (PropFlags & PF_OutParm))
		Out += *FString::Printf("& %s%s", GetName(), *Suffix);
	else
		Out += *FString::Printf(" %s%s", GetName(), *Suffix);
}

void UBoolProperty::ExportNativeType(FString& Out, UBOOL)
{
	Out = "BITFIELD";
}

void UBoolProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE*, DWORD TextFlags)
{
	// The value is one bit of a DWORD, picked by ValueBit. ImportText sets or clears that bit
	// alone, so the other bits of the word keep their values.
	bool Value = (*(const DWORD*)Data & ValueBit) != 0;
	if (TextFlags & TF_Localized)
		Out = Value ? TrueWord() : FalseWord();
	else
		Out = Value ? "True" : "False";
}

const TCHAR* UBoolProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD)
{
	TCHAR Token[TOKEN_SIZE];
	const TCHAR* After = ReadToken(Text, Token, TOKEN_SIZE, 0);
	if (!After)
		return nullptr;
	// The English words are accepted beside the localised ones, so text exported with or without
	// TF_Localized reads back under the same language.
	if (!strcmp(Token, "1") || !StrCompareNoCase(Token, "True") || !StrCompareNoCase(Token, TrueWord()))
	{
		*(DWORD*)Data |= ValueBit;
		return After;
	}
	if (!strcmp(Token, "0") || !StrCompareNoCase(Token, "False") || !StrCompareNoCase(Token, FalseWord()))
	{
		*(DWORD*)Data &= ~ValueBit;
		return After;
	}
	return nullptr;
}

// Float.

void UFloatProperty::ExportNativeType(FString& Out, UBOOL)
{
	Out = "FLOAT";
}

void UFloatProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE*, DWORD)
{
	// Six decimals are written, so a value such as 0.0000001 is exported as 0.000000.
	Out = FString::Printf("%f", (double)*(const FLOAT*)Data);
}

const TCHAR* UFloatProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD)
{
	*(FLOAT*)Data = strtof(Text, nullptr);
	// The end is found by scanning for a separator, not taken from strtof, so a suffix is passed
	// over: "1.5f,Y=2" stores 1.5 and returns at the comma. Text that is no number stores 0 and
	// succeeds.
	while (*Text && !IsLineEnd(*Text) && *Text != ')' && *Text != ',')
		Text++;
	return Text;
}

// Object.

void UObjectProperty::ExportNativeType(FString& Out, UBOOL)
{
	Out = FString::Printf("class %s*", ObjectClass ? *ObjectClass->GetNativeName() : "UObject");
}

void UObjectProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE*, DWORD)
{
	UObject* Object = *(UObject* const*)Data;
	if (!Object)
		Out = "None";
	else
		Out = FString::Printf("%s'%s'", Object->Class ? Object->Class->GetName() : "None", Object->GetPathName());
}

const TCHAR* UObjectProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags)
{
	// Kept for the warnings, which quote the reference from its beginning.
	const TCHAR* Start = Text;
	UObject*& Ref = *(UObject**)Data;
	const bool Report = (TextFlags & TF_WarnReferences) != 0;
	TCHAR Token[TOKEN_SIZE];
	// Takes "None", a class and path as in Texture'Pkg.Name', or a bare name. For the middle form
	// this token is the class, and the quote after it tells the forms apart. Text that yields no
	// token fails and leaves the reference as it was; a failed lookup further down sets it to
	// null.
	const TCHAR* P = ReadToken(Text, Token, TOKEN_SIZE, 1);
	if (!P)
		return nullptr;
	if (StrCompareNoCase(Token, "None") == 0)
	{
		Ref = nullptr;
		return P;
	}
	while (*P == ' ')
		P++;
	if (*P == '\'')
	{
		TCHAR Path[TOKEN_SIZE];
		// The path is a dotted word, so ReadToken stops at the closing single quote, which has to
		// be there.
		P = ReadToken(P + 1, Path, TOKEN_SIZE, 1);
		if (!P || *P != '\'')
			return nullptr;
		P++;
		UClass* ObjectsClass = (UClass*)UObject::FindObjectByName(UClass::GetClassObject(), ANY_PACKAGE, Token);
		if (!ObjectsClass)
		{
			if (Report)
				GlobalWarn->LogfEvent(NAME_Warning, "%s: unresolved cast in '%s'", GetFullName(), Start);
			Ref = nullptr;
			return nullptr;
		}
		// An object already in memory is used as it is; the host is asked to load one only when
		// the search finds nothing.
		UObject* Object = UObject::FindObjectByName(ObjectsClass, ANY_PACKAGE, Path);
		if (!Object)
			Object = CoreHost->LoadObjectForImport(ObjectsClass, Path, 2);
		if (Object && ObjectClass && !Object->IsA(ObjectClass) && Report)
			GlobalWarn->LogfEvent(NAME_Warning, "%s: bad cast in '%s'", GetFullName(), Start);
		if (!Object)
		{
			if (Report)
				GlobalWarn->LogfEvent(NAME_Warning, "%s: unresolved reference to '%s'", GetFullName(), Start);
			Ref = nullptr;
			return nullptr;
		}
		Ref = Object;
		return P;
	}
	// A bare name is searched for under the property's own class, and LoadObjectForImport is not
	// called for it.
	UObject* Object = UObject::FindObjectByName(ObjectClass, ANY_PACKAGE, Token);
	if (!Object)
	{
		if (Report)
			GlobalWarn->LogfEvent(NAME_Warning, "%s: unresolved reference to '%s'", GetFullName(), Start);
		Ref = nullptr;
		return nullptr;
	}
	Ref = Object;
	return P;
}

// Class.

const TCHAR* UClassProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags)
{
	// The parsing is the object property's. The checks that follow turn an unsuitable object into
	// null but still return the position reached, so it reads as "no class" and the surrounding
	// text goes on.
	const TCHAR* Result = UObjectProperty::ImportText(Text, Data, TextFlags);
	if (!Result)
		return nullptr;
	UObject*& Ref = *(UObject**)Data;
	// Has to come before the next check, which casts the object to UClass.
	if (Ref && Ref->Class != UClass::GetClassObject())
		Ref = nullptr;
	// A property without a base class takes any class.
	if (Ref && BaseClass && !((UClass*)Ref)->IsChildOf(BaseClass))
		Ref = nullptr;
	return Result;
}

// Name.

void UNameProperty::ExportNativeType(FString& Out, UBOOL)
{
	Out = "FName";
}

void UNameProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE*, DWORD TextFlags)
{
	const TCHAR* Text = ((const FName*)Data)->ToText();
	if (TextFlags & TF_Delimited)
	{
		Out = "";
		AppendQuoted(Out, Text);
	}
	else
	{
		Out = Text;
	}
}

const TCHAR* UNameProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD)
{
	TCHAR Token[TOKEN_SIZE];
	// Dots are not allowed here, so an unquoted A.B reads as A and stops at the dot. The quoted
	// form written under TF_Delimited keeps the whole name.
	const TCHAR* After = ReadToken(Text, Token, TOKEN_SIZE, 0);
	if (!After)
		return nullptr;
	*(FName*)Data = FName(Token, FNAME_Add);
	return After;
}

// String.

void UStrProperty::ExportNativeDeclaration(FString& Out, UBOOL IsLocal, UBOOL IsParm, UBOOL IsEventParm, UBOOL IsStructMember)
{
	// Built apart because ExportNativeType replaces its argument, and "const " has to stand in
	// front of the type.
	FString Type;
	ExportNativeType(Type, IsEventParm || IsStructMember);
	// An input parameter becomes "const FString& Name", an out parameter "FString& Name" and a
	// class member "FStringNoInit Name", where "NoInit" joins directly onto the type.
	Out = IsParm && !(PropFlags & PF_OutParm) ? "const " : "";
	Out += Type;
	FString Suffix = ArrayCount != 1 ? FString::Printf("[%i]", (INT)ArrayCount) : FString();
	if (IsParm && ArrayCount > 1)
		Out += *FString::Printf("* %s", GetName());
	else if (IsParm)
		Out += *FString::Printf("& %s", GetName());
	else if (IsLocal)
		Out += *FString::Printf(" %s", GetName());
	else if (IsStructMember)
		Out += *FString::Printf(" %s%s", GetName(), *Suffix);
	else
		Out += *FString::Printf("NoInit %s%s", GetName(), *Suffix);
}

void UStrProperty::ExportNativeType(FString& Out, UBOOL)
{
	Out = "FString";
}

void UStrProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE*, DWORD TextFlags)
{
	const FString& Value = *(const FString*)Data;
	if (TextFlags & TF_Delimited)
	{
		// Out may be the very string being exported, so the quoted text is built aside while the
		// value is still being read. The undelimited branch guards against the same case.
		FString Quoted;
		AppendQuoted(Quoted, *Value);
		Out = Quoted;
	}
	else if (&Out != &Value)
	{
		Out = Value;
	}
}

const TCHAR* UStrProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags)
{
	FString& Value = *(FString*)Data;
	if (TextFlags & TF_Delimited)
	{
		// Freed on both outcomes. The position returned points into Text, not into this block, so
		// it stays valid after the Free.
		TCHAR* Token = (TCHAR*)GlobalAllocator->Malloc(STRING_TOKEN_SIZE, "ImportText");
		if (!Token)
			EngineOutOfMemory(STRING_TOKEN_SIZE, "ImportText");
		const TCHAR* After = ReadToken(Text, Token, STRING_TOKEN_SIZE, 0);
		// A failed read leaves the old string in place.
		if (After)
			Value = Token;
		GlobalAllocator->Free(Token);
		return After;
	}
	// The text may lie in the string's own buffer: assignment copies it
	// before the old buffer goes back, and its own text is left as it is.
	if (Text != *Value)
		Value = Text;
	// Without TF_Delimited the whole text is the value, and the position returned is its start,
	// not its end.
	return Text;
}

// Fixed array.

void UFixedArrayProperty::ExportNativeType(FString& Out, UBOOL)
{
	if (ElementProperty)
		ElementProperty->ExportNativeType(Out, 0);
	else
		Out = "";
	Out += *FString::Printf("[%i]", ElementCount);
}

void UFixedArrayProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags)
{
	Out = "(";
	if (ElementProperty)
	{
		INT Step = ElementProperty->ElementBytes;
		FString Item;
		for (INT i = 0; i < ElementCount; i++)
		{
			if (i)
				Out += ",";
			// Elements are written delimited so that a comma or parenthesis inside a string cannot
			// pass for the array's own. ExportTextItem compares nothing with the defaults, so no
			// element is left out and position alone identifies it.
			ElementProperty->ExportTextItem(Item, Data + i * Step, Default ? Default + i * Step : nullptr, TextFlags | TF_Delimited);
			Out += Item;
		}
	}
	Out += ")";
}

const TCHAR* UFixedArrayProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags)
{
	if (*Text != '(' || !ElementProperty)
		return nullptr;
	Text++;
	// Whatever the elements owned goes before the value is cleared.
	DestroyValue(Data);
	INT Step = ElementProperty->ElementBytes;
	// Must follow DestroyValue, which needs the old contents. The elements then import over zeroed
	// memory.
	if (ElementCount > 0 && Step > 0)
		memset(Data, 0, (size_t)ElementCount * (size_t)Step);
	for (INT i = 0; i < ElementCount; i++)
	{
		Text = ElementProperty->ImportText(Text, Data + i * Step, TextFlags | TF_Delimited);
		if (!Text)
			return nullptr;
		// The comma is optional after the last element and required before it. With two elements
		// "(1,2)" and "(1,2,)" are accepted, while "(1)" and "(1,2,3)" fail. After a failure the
		// elements already read stay in the value.
		if (*Text == ',')
			Text++;
		else if (i < ElementCount - 1)
			return nullptr;
	}
	if (*Text != ')')
		return nullptr;
	return Text + 1;
}

// Dynamic array.

void UArrayProperty::ExportNativeType(FString& Out, UBOOL PlainForm)
{
	FString Element;
	if (ElementProperty)
		ElementProperty->ExportNativeType(Element, 0);
	// The declaration code asks for the plain form for event parameters and struct members; other
	// uses get the NoInit type.
	Out = PlainForm ? "TArray<" : "TArrayNoInit<";
	Out += Element;
	Out += ">";
}

void UArrayProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD TextFlags)
{
	Out = "(";
	const FArray* Array = (const FArray*)Data;
	const FArray* DefaultArray = (const FArray*)Default;
	if (ElementProperty)
	{
		INT Step = ElementProperty->GetSize();
		FString Item;
		for (INT i = 0; i < Array->Num; i++)
		{
			if (i)
				Out += ",";
			// The default array may be shorter; elements past its end are exported with no
			// default.
			const BYTE* DefaultElement = DefaultArray && i < DefaultArray->Num ? (const BYTE*)DefaultArray->Data + i * Step : nullptr;
			ElementProperty->ExportTextItem(Item, (const BYTE*)Array->Data + i * Step, DefaultElement, TextFlags | TF_Delimited);
			Out += Item;
		}
	}
	Out += ")";
}

const TCHAR* UArrayProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags)
{
	if (*Text != '(' || !ElementProperty)
		return nullptr;
	Text++;
	FArray* Array = (FArray*)Data;
	INT Step = ElementProperty->GetSize();
	if (Step <= 0)
		return nullptr;
	// Elements that own something are destroyed while the storage still exists; FreeStorage then
	// drops the block.
	if (ElementProperty->PropFlags & PF_NeedsCtor)
		for (INT i = 0; i < Array->Num; i++)
			ElementProperty->DestroyValue((BYTE*)Array->Data + i * Step);
	Array->FreeStorage();
	while (*Text != ')')
	{
		// Adding can move the storage, so the element's address is worked out from Data
		// afterwards. The new element is zeroed before the import writes to it.
		INT Index = Array->AddZeroed(1, Step);
		Text = ElementProperty->ImportText(Text, (BYTE*)Array->Data + Index * Step, TextFlags | TF_Delimited);
		if (!Text)
			return nullptr;
		// Anything but a comma ends the list, and the check after the loop demands ")". "()" gives
		// an empty array and "(1,2,)" two elements.
		if (*Text != ',')
			break;
		Text++;
	}
	if (*Text != ')')
		return nullptr;
	return Text + 1;
}

// Map.

void UMapProperty::ExportNativeType(FString& Out, UBOOL)
{
	FString Key, Value;
	if (KeyProperty)
		KeyProperty->ExportNativeType(Key, 0);
	if (ValueProperty)
		ValueProperty->ExportNativeType(Value, 0);
	Out = "TMap<";
	Out += Key;
	Out += ",";
	Out += Value;
	Out += ">";
}

void UMapProperty::ExportTextItem(FString& Out, const BYTE*, const BYTE*, DWORD)
{
	Out = "";
}

const TCHAR* UMapProperty::ImportText(const TCHAR* Text, BYTE*, DWORD)
{
	return Text;
}

// Struct.

void UStructProperty::ExportNativeType(FString& Out, UBOOL)
{
	Out = StructType ? StructType->GetNativeName() : FString();
}

void UStructProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE* Default, DWORD)
{
	Out = "";
	if (!StructType)
		return;
	INT Written = 0;
	FString Item;
	for (FFieldIterator It(StructType); It; ++It)
	{
		UProperty* Member = *It;
		if (!Member->IsPersistent())
			continue;
		for (INT j = 0; j < Member->ArrayCount; j++)
		{
			// Takes the struct's start for both pointers, since ExportText adds the member's
			// offset. Members equal to their defaults are left out.
			if (!Member->ExportText(j, Item, Data, Default, TF_Delimited))
				continue;
			// The first member written opens the parenthesis and later ones add a comma, as in
			// (X=1.000000,Tags[2]=5). If no member differs, Out stays empty rather than "()".
			Out += Written++ ? "," : "(";
			if (Member->ArrayCount == 1)
				Out += *FString::Printf("%s=", Member->GetName());
			else
				Out += *FString::Printf("%s[%i]=", Member->GetName(), j);
			Out += Item;
		}
	}
	if (Written)
		Out += ")";
}

const TCHAR* UStructProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags)
{
	const TCHAR* Whole = Text;
	if (*Text != '(' || !StructType)
		return nullptr;
	Text++;
	// Members are imported over the existing struct, so those the text does not name keep their
	// values, and "()" changes nothing. A failure midway leaves the earlier members already
	// changed.
	while (*Text != ')')
	{
		// The member's name, up to "=", "[" or the end.
		TCHAR MemberName[MEMBER_NAME_SIZE];
		INT Length = 0;
		// A name of more than 63 characters is cut here; the next character is then not "=", and
		// the text is refused as missing its key name.
		while (Length < MEMBER_NAME_SIZE - 1 && *Text && *Text != '=' && *Text != '[')
			MemberName[Length++] = *Text++;
		MemberName[Length] = 0;

		INT Index = 0;
		if (*Text == '[')
		{
			Text++;
			const TCHAR* Digits = Text;
			while (IsDigit(*Text))
				Text++;
			if (*Text != ']')
			{
				LogQuoting("ImportText: Illegal array element in: %s", Whole);
				return nullptr;
			}
			// Empty brackets give index 0.
			Index = DecimalValue(Digits);
			Text++;
		}
		if (*Text != '=')
		{
			LogQuoting("ImportText: Missing key name in: %s", Whole);
			return nullptr;
		}
		// The scan above admits digits alone, so a negative index comes from wrapping:
		// "2147483648" turns into -2147483648.
		if (Index < 0)
		{
			LogQuoting("ImportText: Negative array index in: %s", Whole);
			return nullptr;
		}
		Text++;

		UProperty* Member = nullptr;
		// When the lookup gives None the search is skipped and the text is handled as an unknown
		// member.
		FName Wanted(MemberName, FNAME_Find);
		if (!Wanted.IsNone())
		{
			for (FFieldIterator It(StructType); It; ++It)
			{
				if (It->GetFName() == Wanted && It->GetSize() != 0 && It->IsPersistent())
				{
					Member = *It;
					break;
				}
			}
		}
		if (Member)
		{
			// Together with the check for negative indices, this keeps the address computed below
			// inside the member's own elements.
			if (Index >= Member->ArrayCount)
			{
				LogQuoting("ImportText: Array index out of bounds in: %s", Whole);
				return nullptr;
			}
			Text = Member->ImportText(Text, Data + Member->Offset + Index * Member->ElementBytes, TextFlags | TF_Delimited);
			if (!Text)
			{
				LogQuoting("ImportText failed in: %s", Whole);
				return nullptr;
			}
		}
		else
		{
			// An unknown member is reported and skipped, not treated as a failure, so the members
			// after it are still imported.
			GlobalWarn->LogfEvent(NAME_Warning, "Unknown member %s in %s", MemberName, GetName());
			// Pass over the value: up to a line end or the end, or a ")" or
			// "," outside nested parentheses and quoted strings.
			INT Depth = 0;
			// In Old=(A=1,B="x)"),X=2 the comma after A=1 lies at depth 1 and the first ")" inside
			// quotes, so the skip ends at the comma before X.
			while (*Text && !IsLineEnd(*Text) && !(Depth == 0 && (*Text == ')' || *Text == ',')))
			{
				if (*Text == '(')
				{
					Depth++;
				}
				else if (*Text == ')')
				{
					if (--Depth < 0)
					{
						Warn("ImportText: Bad parenthesised struct in: ");
						return nullptr;
					}
				}
				else if (*Text == '"')
				{
					Text++;
					while (*Text && *Text != '"' && !IsLineEnd(*Text))
						Text++;
					if (*Text != '"')
					{
						LogQuoting("ImportText: Bad quoted string in: %s", Whole);
						return nullptr;
					}
				}
				Text++;
			}
			// The line or the text ended inside an open parenthesis.
			if (Depth > 0)
			{
				Warn("ImportText: Incomplete parenthesised struct in: ");
				return nullptr;
			}
		}

		// The loop test runs again after a comma, so a trailing one, as in (X=1,), is accepted.
		if (*Text == ',')
			Text++;
		else if (*Text != ')')
		{
			LogQuoting("ImportText: Bad termination in: %s", Whole);
			return nullptr;
		}
	}
	return Text + 1;
}

// Delegate.

void UDelegateProperty::ExportNativeType(FString& Out, UBOOL)
{
	Out = "FScriptDelegate";
}

void UDelegateProperty::ExportTextItem(FString& Out, const BYTE* Data, const BYTE*, DWORD)
{
	const FScriptDelegate* D = (const FScriptDelegate*)Data;
	if (!D->Object)
		Out = "None";
	else
		Out = FString::Printf("%s.%s", D->Object->GetName(), D->FunctionName.ToText());
}

const TCHAR* UDelegateProperty::ImportText(const TCHAR* Text, BYTE* Data, DWORD TextFlags)
{
	FScriptDelegate* D = (FScriptDelegate*)Data;
	// Cleared first, so text that cannot be resolved leaves the delegate unbound. Such text still
	// returns End and not null, which lets an enclosing struct or array carry on.
	D->Object = nullptr;
	D->FunctionName = FName();

	// The text is the object's name, a dot and the function's name; inside a
	// longer text it ends before the next "," or ")".
	const TCHAR* End = Text;
	while (*End && !((TextFlags & TF_Delimited) && (*End == ',' || *End == ')' || IsLineEnd(*End))))
		End++;
	const TCHAR* Dot = Text;
	while (Dot < End && *Dot != '.')
		Dot++;
	// The first dot divides the text: "Pawn0.OnUse" gives lengths 5 and 5. Without a dot the
	// function's length is 0, which the next check turns away.
	INT ObjectLength = (INT)(Dot - Text);
	INT FunctionLength = Dot < End ? (INT)(End - Dot - 1) : 0;
	// Lengths below 64 leave room for the terminators written after the copies.
	if (ObjectLength >= MEMBER_NAME_SIZE || FunctionLength >= MEMBER_NAME_SIZE || FunctionLength <= 0 || ObjectLength <= 0)
		return End;
	TCHAR ObjectName[MEMBER_NAME_SIZE], FunctionName[MEMBER_NAME_SIZE];
	memcpy(ObjectName, Text, (size_t)ObjectLength);
	ObjectName[ObjectLength] = 0;
	memcpy(FunctionName, Dot + 1, (size_t)FunctionLength);
	FunctionName[FunctionLength] = 0;

	UObject* Object = UObject::FindObjectByName(nullptr, ANY_PACKAGE, ObjectName);
	if (!Object)
		return End;
	// A class named in the text is searched for the function itself; for any other object the
	// search uses its class.
	UClass* Where = Object->IsA(UClass::GetClassObject()) ? (UClass*)Object : Object->Class;
	UFunction* Function = FindFunctionIn(Where, FunctionName);

	// The signature: the function named after this property, without its
	// first 2 and last 10 characters, in the class that owns the property.
	UFunction* Signature = nullptr;
	const TCHAR* OwnName = GetName();
	INT OwnLength = (INT)strlen(OwnName);
	// At least one character must remain and the rest must fit with its terminator. A 17-character
	// name such as __OnUse__Delegate leaves the 5 characters from index 2, OnUse.
	if (OwnLength > 12 && OwnLength - 12 < MEMBER_NAME_SIZE)
	{
		TCHAR SignatureName[MEMBER_NAME_SIZE];
		memcpy(SignatureName, OwnName + 2, (size_t)(OwnLength - 12));
		SignatureName[OwnLength - 12] = 0;
		Signature = FindFunctionIn(GetOwnerClass(), SignatureName);
	}
	// The delegate is bound only if both functions were found and their parameters agree; a
	// property whose signature cannot be found stays unbound.
	if (Function && Signature && SameParameters(Function, Signature))
	{
		D->Object = Object;
		D->FunctionName = Function->GetFName();
	}
	return End;
}
