#include "core/object/NativeMembers.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/object/Property.h"

const FNativeMember* FNativeMemberList::Find(const TCHAR* Name) const
{
	for (INT i = 0; i < Count; i++)
	{
		const FNativeMember& M = Members[i];
		if (M.Kind != NMK_Reserve && M.Kind != NMK_FlagWord && M.Kind != NMK_Native && StrCompareNoCase(M.Name, Name) == 0)
			return &M;
	}
	return nullptr;
}

BYTE NativeMemberKindOf(UProperty* P)
{
	if (P->IsA(UBoolProperty::GetClassObject()))
		return NMK_Bool;
	if (P->IsA(UByteProperty::GetClassObject()))
		return NMK_Byte;
	if (P->IsA(UIntProperty::GetClassObject()))
		return NMK_Int;
	if (P->IsA(UFloatProperty::GetClassObject()))
		return NMK_Float;
	if (P->IsA(UObjectProperty::GetClassObject()))
		return NMK_Object;
	if (P->IsA(UNameProperty::GetClassObject()))
		return NMK_Name;
	if (P->IsA(UStrProperty::GetClassObject()))
		return NMK_String;
	if (P->IsA(UArrayProperty::GetClassObject()))
		return NMK_Array;
	if (P->IsA(UStructProperty::GetClassObject()))
		return NMK_Struct;
	if (P->IsA(UDelegateProperty::GetClassObject()))
		return NMK_Delegate;
	return NMK_Reserve;
}

const TCHAR* NativeMemberKindName(BYTE Kind)
{
	static const TCHAR* const Names[] = {"byte", "int", "bool", "float", "object", "name", "string", "array", "struct", "delegate", "reserve", "flag word", "native"};
	return Kind < sizeof(Names) / sizeof(Names[0]) ? Names[Kind] : "unknown";
}

namespace
{
	bool BitClaimed(const FNativeMemberList& List, INT WordOffset, DWORD Bit)
	{
		for (INT i = 0; i < List.Count; i++)
			if (List.Members[i].Kind == NMK_Bool && List.Members[i].Offset == WordOffset && (List.Members[i].Bit & Bit))
				return true;
		return false;
	}

	UField* Refuse(UStruct* Struct, UProperty* P, FArchive& Ar, const TCHAR* Reason)
	{
		GlobalWarn->Logf("Class %s refused: property %s %s", Struct->GetName(), P->GetName(), Reason);
		Ar.IsError = 1;
		return P;
	}

	// Whether a script-only property fits the rest of a reserve: a flag
	// word takes one bool at its first bit while that bit is unnamed.
	bool FitsReserve(const FNativeMember& R, INT Position, UProperty* P, UBoolProperty* Bool)
	{
		if (R.Kind == NMK_FlagWord)
			return Bool && Position == R.Offset;
		const INT Alignment = Bool ? 4 : P->GetHostAlignment();
		const int64_t Start = (Position + Alignment - 1) / Alignment * Alignment;
		return Start + P->GetSize() <= (int64_t)R.Offset + R.Size;
	}

	// Where a script-only property goes.
	struct FReserveCursor
	{
		INT Index = -1; // the reserve in use, or -1 after a named member
		INT Position = 0;
	};
}

UField* PlaceNativeMembers(UStruct* Struct, const FNativeMemberList& List, FArchive& Ar)
{
	INT Next = 0;
	FReserveCursor Reserve;
	UBoolProperty* PreviousBool = nullptr;
	for (UField* F = Struct->FirstChild; F; F = F->Next)
	{
		// A field whose data did not read is not placed, nor anything
		// after it.
		const UBOOL WasError = Ar.IsError;
		Ar.Preload(F);
		if (F->Outer != Struct || (Ar.IsError && !WasError))
			return F;
		if (!(F->Class->ClassFlags & CF_IsProperty))
			continue;
		UProperty* P = (UProperty*)F;
		// The kind's own link finds the element size (and the flags some
		// kinds need); the offset is decided here.
		Struct->DataSize = List.NativeSize;
		P->Link(Ar, nullptr);
		if (Ar.IsError)
			return Refuse(Struct, P, Ar, "cannot be linked");
		const BYTE Kind = NativeMemberKindOf(P);
		UBoolProperty* Bool = Kind == NMK_Bool ? (UBoolProperty*)P : nullptr;
		if (const FNativeMember* M = List.Find(P->GetName()))
		{
			if (M->Kind != Kind)
				return Refuse(Struct, P, Ar, *FString::Printf("is a %s, the native member a %s", NativeMemberKindName(Kind), NativeMemberKindName(M->Kind)));
			if (P->GetSize() != M->Size || (Bool && P->ArrayCount != 1))
				return Refuse(Struct, P, Ar, *FString::Printf("has %d bytes, the native member %d", P->GetSize(), M->Size));
			if (M->Kind == NMK_Array && ((UArrayProperty*)P)->ElementProperty && NativeMemberKindOf(((UArrayProperty*)P)->ElementProperty) != M->ElementKind)
				return Refuse(Struct, P, Ar, *FString::Printf("holds %s elements, the native member %s ones", NativeMemberKindName(NativeMemberKindOf(((UArrayProperty*)P)->ElementProperty)), NativeMemberKindName(M->ElementKind)));
			if (M->StructName)
			{
				// A struct, or an array of structs: the struct's name must agree.
				UProperty* Typed = M->Kind == NMK_Array ? ((UArrayProperty*)P)->ElementProperty : P;
				UStruct* Type = Typed ? ((UStructProperty*)Typed)->StructType : nullptr;
				const TCHAR* TypeName = Type ? Type->GetName() : "None";
				if (StrCompareNoCase(TypeName, M->StructName) != 0)
					return Refuse(Struct, P, Ar, *FString::Printf("is a %s, the native member a %s", TypeName, M->StructName));
				// The array's stride is the script struct's size: a smaller
				// one would have native code read past the loaded elements.
				if (M->Kind == NMK_Array && M->ElementSize && Typed && Typed->GetSize() != M->ElementSize)
					return Refuse(Struct, P, Ar, *FString::Printf("holds %d-byte elements, the native member %d-byte ones", Typed->GetSize(), M->ElementSize));
			}
			P->Offset = M->Offset;
			if (Bool)
				Bool->ValueBit = M->Bit;
			Next = (INT)(M - List.Members) + 1;
			Reserve = FReserveCursor();
			PreviousBool = Bool;
			continue;
		}

		// Script-only. A bool after a bool takes the next free bit of its word.
		if (Bool && PreviousBool && (PreviousBool->ValueBit << 1) != 0 && !BitClaimed(List, PreviousBool->Offset, PreviousBool->ValueBit << 1))
		{
			Bool->Offset = PreviousBool->Offset;
			Bool->ValueBit = PreviousBool->ValueBit << 1;
			PreviousBool = Bool;
			continue;
		}
		// Otherwise the reserve in use, or the next one while the reserves
		// follow one another (a run across a byte reserve and a flag word).
		bool Placed = false;
		while (!Placed)
		{
			if (Reserve.Index < 0 || !FitsReserve(List.Members[Reserve.Index], Reserve.Position, P, Bool))
			{
				if (Next >= List.Count || (List.Members[Next].Kind != NMK_Reserve && List.Members[Next].Kind != NMK_FlagWord) ||
					(List.Members[Next].Kind == NMK_FlagWord && BitClaimed(List, List.Members[Next].Offset, 1)))
				{
					if (Reserve.Index >= 0)
						return Refuse(Struct, P, Ar, *FString::Printf("does not fit the reserve %s after the previous native member", List.Members[Reserve.Index].Name));
					return Refuse(Struct, P, Ar, "is not a native member and no reserve follows the previous one");
				}
				Reserve.Index = Next;
				Reserve.Position = List.Members[Next].Offset;
				Next++;
				continue;
			}
			const FNativeMember& R = List.Members[Reserve.Index];
			if (R.Kind == NMK_FlagWord)
			{
				Bool->Offset = R.Offset;
				Bool->ValueBit = 1;
				Reserve.Position = R.Offset + R.Size;
			}
			else
			{
				const INT Alignment = Bool ? 4 : P->GetHostAlignment();
				P->Offset = (Reserve.Position + Alignment - 1) / Alignment * Alignment;
				if (Bool)
					Bool->ValueBit = 1;
				Reserve.Position = P->Offset + P->GetSize();
			}
			Placed = true;
		}
		PreviousBool = Bool;
	}
	Struct->DataSize = List.NativeSize;
	return nullptr;
}
