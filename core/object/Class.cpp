/*
 * Builds the runtime shape of script types: where each property lies, which lists and tables reach
 * it, and which native code stands behind a function or class. Link is the centre: it settles
 * offsets and size, then threads the property lists that reference clearing, default data teardown
 * and similar walks follow; states add a function hash on top, and classes add replication
 * records. Native classes are allocated by RegisterNativeClass, joined to their super class by
 * LinkNativeClass and completed by CompleteRegistration, super class first. Results often build on
 * the parent's, so a parent has to be linked before its children. Each layout change raises one
 * shared counter.
 */
#include "core/object/Class.h"
#include "core/object/LayoutGeneration.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/base/PoolAllocator.h"
#include "core/object/Property.h"
#include "core/containers/TextParse.h"

#include <cstdint>
#include <cstring>
#include "platform/ImageSection.h"

IMPLEMENT_CLASS(UField, "Core", "Field", CF_Abstract)
IMPLEMENT_CLASS(UStruct, "Core", "Struct", CF_SmallObject)
IMPLEMENT_CLASS(UFunction, "Core", "Function", CF_SmallObject | CF_IsFunction)
IMPLEMENT_CLASS(UState, "Core", "State", CF_IsState)
IMPLEMENT_CLASS(UClass, "Core", "Class", 0)
IMPLEMENT_CLASS(UConst, "Core", "Const", CF_SmallObject)

namespace
{
	// An archive that neither loads nor saves.
	class FPlainArchive : public FArchive
	{};

	// The count behind GetStructLayoutGeneration.
	ENGINE_IMAGE_DATA constinit DWORD LayoutGeneration = 0;

	void NoteLayoutChange() { LayoutGeneration++; }

	INT AlignUp(INT Value, INT Alignment)
	{
		// Alignment must be a power of two, since the mask clears the low bits. For example, 18
		// aligned to 16 gives (18 + 15) & ~15 = 32, while 32 stays 32.
		return (Value + Alignment - 1) & ~(Alignment - 1);
	}

	// The replication condition of a replicated property: where it lies in
	// its owning class's bytecode. End is -1 when it cannot be measured.
	struct FReplicationCondition
	{
		UProperty* Property;
		UClass* Owner;
		// Start and End are byte positions in Owner's Script, and End is exclusive, so the length
		// is End - Start.
		INT Start;
		INT End;
	};

	// The end of the one expression that starts at Start in the class's
	// bytecode, or -1.
	INT MeasureCondition(UClass* Owner, INT Start)
	{
		// Without bytecode, or with a start at or past its end, there is nothing to measure.
		if (!Owner || !Owner->Script || Start >= Owner->ScriptSize)
			return INDEX_NONE;
		FPlainArchive Plain;
		INT Position = Start;
		// The plain archive moves no data, so the only results wanted here are the advanced
		// Position and the error flag.
		Owner->SerializeScriptToken(Position, Plain);
		return Plain.IsError ? INDEX_NONE : Position;
	}

	// Makes P the owner of its condition and hands that owner to every
	// earlier replicated property whose condition is the same code, byte for
	// byte; Conditions holds the earlier ones in iterator order.
	void ShareReplicationCondition(UProperty* P, TArray<FReplicationCondition>& Conditions)
	{
		P->ReplicationOwner = P;
		FReplicationCondition Mine{P, P->GetOwnerClass(), P->ReplicationOffset, INDEX_NONE};
		Mine.End = MeasureCondition(Mine.Owner, Mine.Start);
		if (Mine.End != INDEX_NONE)
		{
			const INT Length = Mine.End - Mine.Start;
			for (INT i = 0; i < Conditions.Num; i++)
			{
				FReplicationCondition& Q = Conditions[i];
				// Equal lengths are required before the bytes are compared, so memcmp stays inside
				// both measured ranges. As the newest property takes over its equals, the last one
				// in iterator order owns the whole group: with equal conditions on A, B and C, A
				// first goes to B, then A and B both go to C.
				if (Q.End != INDEX_NONE && Q.End - Q.Start == Length &&
					memcmp(Q.Owner->Script + Q.Start, Mine.Owner->Script + Mine.Start, (size_t)Length) == 0)
					Q.Property->ReplicationOwner = P->ReplicationOwner;
			}
		}
		// An unmeasured condition is stored too, but its End of -1 keeps it out of later
		// comparisons, so its property remains its own owner.
		Conditions.AddItem(Mine);
	}

	// Structs that get 16-byte alignment by name alone. IsAligned16 compares these with case.
	const TCHAR* const AlignedStructNames[] = {
		"Vector",
		"Matrix",
		"Box",
		"Plane",
		"HitInfo",
		"ParticleProjectorInfo",
		"RenderLightInfo",
		"Coords",
		"Particle",
		"ParticleSparkData",
		"NormalPair",
		"DecoInfo",
		"DecoSectorInfo",
		"BoundingVolume",
		"Scale",
		"TerrainLayer",
		"Quaternion",
	};
}

DWORD GetStructLayoutGeneration()
{
	// A caller that keeps something derived from a layout can store this number and compare it
	// later; a different value means some struct was linked, destroyed or given a native property
	// since.
	return LayoutGeneration;
}

// UField.

void UField::PostLoad()
{
	UObject::PostLoad();
	// Bind is virtual, so loading a function or class resolves its native code here; a plain field
	// does nothing.
	Bind();
}

void UField::CompleteRegistration()
{
	UObject::CompleteRegistration();
	// An Index of INDEX_NONE marks a super field that is not yet registered, so it is completed
	// now, and its own supers in turn.
	if (Super && Super->Index == INDEX_NONE)
		Super->CompleteRegistration();
}

UClass* UField::GetOwnerClass()
{
	UClass* ClassClass = UClass::GetClassObject();
	// The walk starts at the field itself, so a class is its own owner. A field with no class
	// among its outers gives null.
	for (UObject* O = this; O; O = O->Outer)
		if (O->Class == ClassClass)
			return (UClass*)O;
	return nullptr;
}

// UStruct.

UStruct::UStruct(UStruct* InSuper)
	: UField(InSuper)
{
	// Starting from the super struct's size leaves the inherited data at the front of the new
	// struct.
	DataSize = InSuper ? InSuper->GetDataSize() : 0;
}

UStruct::~UStruct()
{
	if (Script)
	{
		// The pool takes the block size back on freeing, so ScriptSize must still be the size
		// Script was allocated with. Clearing both here and in Destroy keeps the block from being
		// freed twice when both run.
		SmallBlockPool.Free(Script, (DWORD)ScriptSize);
		Script = nullptr;
		ScriptSize = 0;
	}
}

void UStruct::PostLoad()
{
	UField::PostLoad();
}

void UStruct::Destroy()
{
	NoteLayoutChange();
	if (Script)
		SmallBlockPool.Free(Script, (DWORD)ScriptSize);
	Script = nullptr;
	ScriptSize = 0;
	UObject::Destroy();
}

void UStruct::CompleteRegistration()
{
	UField::CompleteRegistration();
}

void UStruct::AddNativeProperty(UProperty* Property)
{
	NoteLayoutChange();
	// The property goes to the front, so the chain runs in reverse order of declaration: adding A,
	// then B, gives B, A.
	Property->Next = FirstChild;
	FirstChild = Property;
}

bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
	// A struct counts as a child of itself.
	for (const UStruct* S = this; S; S = S->GetSuperStruct())
		if (S == SomeBase)
			return true;
	return false;
}

bool UStruct::IsAligned16(UStruct* Struct)
{
	if (!Struct)
		return false;
	// The answer is cached in two flags. ALIGN_16 is looked at first, so a struct once tested as
	// unaligned still reports true if Link sets ALIGN_16 on it afterwards.
	if (Struct->AlignFlags & ALIGN_16)
		return true;
	if (Struct->AlignFlags & ALIGN_Tested)
		return false;
	const TCHAR* NameText = Struct->GetName();
	for (const TCHAR* Aligned : AlignedStructNames)
	{
		if (strcmp(NameText, Aligned) == 0)
		{
			Struct->AlignFlags |= ALIGN_16;
			return true;
		}
	}
	bool Result = false;
	UClass* StructPropertyClass = UStructProperty::GetClassObject();
	for (UField* F = Struct->FirstChild; F; F = F->Next)
	{
		if (F->IsA(StructPropertyClass))
		{
			UStruct* Type = ((UStructProperty*)F)->StructType;
			// A struct property of the struct's own type is skipped, as it would recurse without
			// end.
			if (Type && Type != Struct && IsAligned16(Type))
			{
				Type->AlignFlags |= ALIGN_16;
				Struct->AlignFlags |= ALIGN_16;
				Result = true;
			}
		}
	}
	UStruct* Parent = Struct->GetInheritanceParent();
	if (Parent && (Parent->AlignFlags & ALIGN_16))
	{
		Struct->AlignFlags |= ALIGN_16;
		Result = true;
	}
	if (!Result)
		Struct->AlignFlags |= ALIGN_Tested;
	return Result;
}

void UStruct::EndChildChain(UField* Unplaced, FArchive& Ar)
{
	// Every walk over the struct's properties (defaults, tagged values,
	// copies, references) goes down the whole chain and trusts each
	// property's offset: a field the layout did not place, and all after
	// it, leave the chain, so that no walk uses an offset that is not this
	// struct's. A chain that runs into another struct's fields is damaged.
	if (Unplaced->Outer != this)
		Ar.IsError = 1;
	// Walking the links rather than the fields lets the first child be cut off in the same way as
	// a later one.
	for (UField** Link = &FirstChild; *Link; Link = &(*Link)->Next)
	{
		if (*Link == Unplaced)
		{
			*Link = nullptr;
			// What leaves the chain has no place in this struct (the script
			// would otherwise reach it through the bytecode).
			INT Steps = 0;
			// The step limit ends the walk even when a damaged chain loops back on itself.
			for (UField* F = Unplaced; F && F->Outer == this && Steps < 65536; F = F->Next, Steps++)
				if (F->Class->ClassFlags & CF_IsProperty)
					((UProperty*)F)->Offset = INDEX_NONE;
			return;
		}
	}
}

// With Relayout the offsets and the size are worked out anew; without it the properties keep the
// places they already have. Either way the property lists are rebuilt afterwards from the fields
// still in the chain.
void UStruct::Link(FArchive& Ar, UBOOL Relayout)
{
	NoteLayoutChange();
	if (Relayout)
	{
		DataSize = 0;
		HostAlignment = 4;
		UStruct* Parent = GetInheritanceParent();
		if (Parent)
		{
			// The parent must be loaded first, because its size, alignment and flags are read
			// next.
			Ar.Preload(Parent);
			HostAlignment = Parent->HostAlignment > 4 ? Parent->HostAlignment : 4;
			if (Parent->AlignFlags & ALIGN_16)
			{
				// Own data starts on a 16-byte boundary behind an aligned parent: a parent of 20
				// bytes makes it start at 32.
				DataSize = AlignUp(Parent->GetDataSize(), 16);
				AlignFlags |= ALIGN_16;
			}
			else
			{
				DataSize = AlignUp(Parent->GetDataSize(), HostAlignment);
			}
		}
		// The first field of the child chain that is not laid out: where
		// the struct's own fields end.
		UField* Unplaced = nullptr;
		// Only a class has a member list, so the type is tested before the cast.
		const FNativeMemberList* Native = IsA(UClass::GetClassObject()) ? ((UClass*)this)->NativeMembers : nullptr;
		if (Native)
		{
			// A native class: its members decide the layout, and its size is
			// the compiler's.
			if (Native->NativeSize < DataSize)
			{
				GlobalWarn->Logf("Class %s refused: its native size is smaller than its super class's", GetName());
				Ar.IsError = 1;
				Unplaced = FirstChild;
			}
			else
				Unplaced = PlaceNativeMembers(this, *Native, Ar);
			HostAlignment = 16;
			DataSize = Native->NativeSize;
		}
		UProperty* Previous = nullptr;
		for (UField* F = Native ? nullptr : FirstChild; F; F = F->Next)
		{
			// A field whose data did not read (or whose reading found the
			// file damaged) is not laid out, nor anything after it.
			const UBOOL WasError = Ar.IsError;
			// An error that was set before this field does not count against it; only one raised
			// while this field loads or links stops the layout.
			Ar.Preload(F);
			if (F->Outer != this || (Ar.IsError && !WasError))
			{
				Unplaced = F;
				break;
			}
			if (!(F->Class->ClassFlags & CF_IsProperty))
				continue;
			UProperty* P = (UProperty*)F;
			if (P->IsA(UStructProperty::GetClassObject()) && ((UStructProperty*)P)->StructType &&
				IsAligned16(((UStructProperty*)P)->StructType))
				AlignFlags |= ALIGN_16;
			P->Link(Ar, Previous);
			// This W belongs at byte 12, directly behind three 4-byte floats as in FVector,
			// whatever offset its Link chose.
			if (strcmp(GetName(), "Plane") == 0 && strcmp(P->GetName(), "W") == 0)
				P->Offset = 12;
			// A property whose data would run past any size a struct can
			// have (a damaged count or element size), or whose element or
			// struct did not read, refuses the struct; the layout keeps what
			// came before it.
			const int64_t End = (int64_t)P->Offset + (int64_t)P->ArrayCount * (int64_t)(INT)P->ElementBytes;
			if (P->Offset < 0 || End > MAX_STRUCT_DATA_SIZE || (Ar.IsError && !WasError))
			{
				Ar.IsError = 1;
				Unplaced = P;
				break;
			}
			INT Alignment = P->GetHostAlignment();
			if (Alignment > HostAlignment)
				HostAlignment = Alignment;
			DataSize = (INT)End;
			Previous = P;
		}
		if (AlignFlags & ALIGN_16)
			HostAlignment = 16;
		// Padding the end keeps each element of an array of this struct aligned: 20 bytes with
		// alignment 8 become 24. A native class keeps its native size untouched.
		if (!Native)
			DataSize = AlignUp(DataSize, HostAlignment);
		if (Unplaced)
			EndChildChain(Unplaced, Ar);
	}
	else
	{
		UProperty* Previous = nullptr;
		for (UField* F = FirstChild; F && F->Outer == this; F = F->Next)
		{
			if (!(F->Class->ClassFlags & CF_IsProperty))
				continue;
			UProperty* P = (UProperty*)F;
			// P->Link may place the property again, so its offset, and the bit of a bool, are
			// saved before the call and put back after it.
			INT SavedOffset = P->Offset;
			UBoolProperty* Bool = P->IsA(UBoolProperty::GetClassObject()) ? (UBoolProperty*)P : nullptr;
			DWORD SavedBit = Bool ? Bool->ValueBit : 0;
			P->Link(Ar, Previous);
			P->Offset = SavedOffset;
			if (Bool)
				Bool->ValueBit = SavedBit;
			if (P->GetHostAlignment() > HostAlignment)
				HostAlignment = P->GetHostAlignment();
			Previous = P;
		}
	}

	// The chains: own properties first, then the parents' nodes.
	UClass* ObjectPropertyClass = UObjectProperty::GetClassObject();
	UClass* StructPropertyClass = UStructProperty::GetClassObject();
	UClass* ArrayPropertyClass = UArrayProperty::GetClassObject();
	UClass* DelegatePropertyClass = UDelegateProperty::GetClassObject();
	UProperty** RefLink = &RefList;
	// Each property holds a single NextReference, yet a parent's list and its children's lists can
	// share nodes: own properties come first, so the part from the parent onwards is the same for
	// every child. Putting own properties last would break the parent's list. The same holds for
	// the three lists below.
	for (FFieldIterator It(this); It; ++It)
	{
		UProperty* P = *It;
		if (P->IsA(ObjectPropertyClass) || P->IsA(StructPropertyClass) || P->IsA(ArrayPropertyClass) || P->IsA(DelegatePropertyClass))
		{
			*RefLink = P;
			RefLink = &P->NextReference;
		}
	}
	*RefLink = nullptr;

	UProperty** ConstructLink = &ConstructList;
	UProperty** ConfigLink = &ConfigList;
	UProperty** PropertyLink = &PropertyList;
	TArray<FReplicationCondition> Conditions;
	for (FFieldIterator It(this); It; ++It)
	{
		UProperty* P = *It;
		if (!IsOfflineBuild() && (P->PropFlags & PF_Net))
			ShareReplicationCondition(P, Conditions);
		if (P->PropFlags & PF_NeedsCtor)
		{
			*ConstructLink = P;
			ConstructLink = &P->NextConstructed;
		}
		if (!IsOfflineBuild() && (P->PropFlags & PF_Config))
		{
			*ConfigLink = P;
			ConfigLink = &P->NextConfig;
		}
		*PropertyLink = P;
		PropertyLink = &P->NextLinked;
	}
	*ConstructLink = nullptr;
	*PropertyLink = nullptr;
	if (!IsOfflineBuild())
		*ConfigLink = nullptr;
	else
		ConfigList = nullptr;
}

void UStruct::SerializeUntagged(FArchive& Ar, BYTE* Data)
{
	for (FFieldIterator It(this); It; ++It)
	{
		UProperty* P = *It;
		// Transient values are left out only of persistent archives. Deprecated ones are still
		// read on load, so old data can be taken in, but are not written again.
		if ((P->PropFlags & PF_Native) || ((P->PropFlags & PF_Transient) && Ar.IsPersistent) ||
			((P->PropFlags & PF_Deprecated) && (Ar.IsSaving || Ar.IsTransacting)))
			continue;
		// Elements lie ElementBytes apart: with offset 40 and 12-byte elements, element 2 is at
		// 64.
		for (INT i = 0; i < P->ArrayCount; i++)
			P->SerializeItem(Ar, Data + P->Offset + i * P->ElementBytes, 0);
	}
}

void UStruct::ClearDeadReferences(BYTE* Data)
{
	// RefList is built by Link and already includes the parents' properties, so no walk up the
	// parents is needed.
	for (UProperty* P = RefList; P; P = P->NextReference)
		P->ClearDeadReferences(Data + P->Offset);
}

FString UStruct::GetNativeName()
{
	return FString::Printf("F%s", GetName());
}

// UFunction.

void UFunction::PostLoad()
{
	UStruct::PostLoad();
}

void UFunction::Bind()
{
	// Three cases in order: script functions run the interpreter, numbered natives take their
	// table entry, and the remaining natives are looked up by name.
	if (!(FunctionFlags & FF_Native))
	{
		NativeEntry = RunBytecode;
		return;
	}
	if (NativeIndex != 0)
	{
		NativeEntry = NativeTable[NativeIndex];
		return;
	}
	UClass* Owner = GetOwnerClass();
	TCHAR NativeName[256];
	// For a function Bar in a class Foo that is no actor, the text is "intUFooexecBar". If no row
	// has that name, NativeEntry keeps the value it had.
	FormatToBuffer(NativeName, "int%sexec%s", Owner ? *Owner->GetNativeName() : "", GetName());
	if (FNativeRow* Row = FindNativeFunction(NativeName, 1))
		NativeEntry = Row->Routine;
}

UProperty* UFunction::GetReturnProperty()
{
	// A function has no inheritance parent, so only its own properties are searched. Null means it
	// returns nothing.
	for (FFieldIterator It(this); It; ++It)
		if (It->PropFlags & PF_ReturnParm)
			return *It;
	return nullptr;
}

// UState.

UState::~UState()
{
	if (FunctionHash)
	{
		SmallBlockPool.Free(FunctionHash, HASH_COUNT * sizeof(UStruct*));
		FunctionHash = nullptr;
	}
}

void UState::Destroy()
{
	UStruct::Destroy();
	if (FunctionHash)
		SmallBlockPool.Free(FunctionHash, HASH_COUNT * sizeof(UStruct*));
	FunctionHash = nullptr;
}

void UState::Link(FArchive& Ar, UBOOL Relayout)
{
	UStruct::Link(Ar, Relayout);
	if (FunctionHash)
		SmallBlockPool.Free(FunctionHash, HASH_COUNT * sizeof(UStruct*));
	FunctionHash = (UStruct**)SmallBlockPool.Malloc(HASH_COUNT * sizeof(UStruct*));
	if (!FunctionHash)
		EngineOutOfMemory(HASH_COUNT * sizeof(UStruct*), "FunctionHash");
	// A super that is not a state has no table to take over.
	UState* Parent = Super && Super->IsA(UState::GetClassObject()) ? (UState*)Super : nullptr;
	bool Copied = Parent && Parent->FunctionHash;
	// Only the bucket heads are copied; the entries behind them stay shared with the parent. Own
	// entries are pushed in front and point to the inherited ones, so the parent's chains are not
	// altered and an own function hides an inherited one of the same name.
	if (Copied)
		memcpy(FunctionHash, Parent->FunctionHash, HASH_COUNT * sizeof(UStruct*));
	else
		memset(FunctionHash, 0, HASH_COUNT * sizeof(UStruct*));
	bool Pushed = false;
	UClass* StructClass = UStruct::GetClassObject();
	for (UStruct* S = this; S; S = S->GetInheritanceParent())
	{
		bool Done = false;
		for (UField* F = S->FirstChild; F; F = F->Next)
		{
			if (!F->IsA(StructClass))
				continue;
			// The first struct child that belongs to something else ends the whole walk, since
			// inherited entries already came with the copied table.
			if (F->Outer != this)
			{
				Done = true;
				break;
			}
			UStruct* Entry = (UStruct*)F;
			// HASH_COUNT must remain a power of two for this mask: name index 300 falls into
			// bucket 300 & 127 = 44.
			INT Bucket = Entry->GetFName().GetIndex() & (HASH_COUNT - 1);
			Entry->FunctionHashNext = FunctionHash[Bucket];
			FunctionHash[Bucket] = Entry;
			Pushed = true;
		}
		if (Done)
			break;
	}
	// An empty table is given back, so a null FunctionHash means that there is nothing to find
	// here or in the parent.
	if (!Copied && !Pushed)
	{
		SmallBlockPool.Free(FunctionHash, HASH_COUNT * sizeof(UStruct*));
		FunctionHash = nullptr;
	}
}

UFunction* UState::FindHashedFunction(FName InName) const
{
	if (!FunctionHash)
		return nullptr;
	// The most derived function of a name stands first in its bucket, so the first match is the
	// overriding one.
	for (UStruct* S = FunctionHash[InName.GetIndex() & (HASH_COUNT - 1)]; S; S = S->FunctionHashNext)
		if (S->GetFName() == InName)
			return (UFunction*)S;
	return nullptr;
}

// UClass.

UClass::UClass()
{
	Within = UObject::GetClassObject();
}


UClass::UClass(INT InstanceSize, DWORD InClassFlags, const TCHAR* InNameText, const TCHAR* InPackageText,
	const TCHAR* InConfigText, DWORD InObjectFlags, FInPlaceConstructor InPlace, FStaticConstructor InStatic)
	: UState(InNameText, InPackageText, InObjectFlags, InstanceSize)
{
	// This constructor sets the members that the default constructor leaves as the memory holds
	// them, such as NativeMembers, SavedGameRule and bCacheActors.
	ClassFlags = InClassFlags | CF_NativeRegistered;
	UniqueNameCounter = 0;
	InPlaceConstructor = InPlace;
	StaticConstructor = InStatic;
	PendingConfigName = InConfigText;
	Within = nullptr;
	NativeMembers = nullptr;
	SavedGameRule = SAVEDGAME_Inherit;
	bCacheActors = 1;
}

UClass::~UClass()
{
	if (Defaults)
	{
		ObjectPool.Free(Defaults, (DWORD)DefaultsSize);
		Defaults = nullptr;
		DefaultsSize = 0;
	}
}

void UClass::PostLoad()
{
	UField::PostLoad();
	if (Super && (Super->Flags & OF_NeedPostLoad))
	{
		// The flag is cleared before the call, so the super class is not post-loaded again for its
		// next subclass.
		Super->Flags &= ~(OF_NeedPostLoad | OF_PostLoaded);
		Super->PostLoad();
	}
}

void UClass::Destroy()
{
	NetMembers.Empty();
	if (Defaults)
	{
		// Values are destroyed while ConstructList and the properties' offsets still stand, so
		// this comes before UState::Destroy. A property that does not fit in the block is passed
		// over: with 100 bytes of defaults, one of 8 bytes at offset 96 would end at 104.
		for (UProperty* P = ConstructList; P; P = P->NextConstructed)
			if (P->Offset != 0 && P->Offset + P->GetSize() <= DefaultsSize)
				P->DestroyValue(Defaults + P->Offset);
		ObjectPool.Free(Defaults, (DWORD)DefaultsSize);
	}
	Defaults = nullptr;
	DefaultsSize = 0;
	UState::Destroy();
}

void UClass::CompleteRegistration()
{
	// This completes an unregistered super class first, so the flags inherited below already
	// include those from further up.
	UField::CompleteRegistration();
	ConfigName = FName(PendingConfigName ? PendingConfigName : "System", FNAME_Add);
	DefaultsSize = GetDataSize();
	Defaults = (BYTE*)ObjectPool.Malloc((DWORD)DefaultsSize);
	if (!Defaults)
		FatalErrorf("Out of memory for the default data of class %s", GetName());
	InitDefaultObject(Defaults, this, 0);
	UClass* SuperClass = GetSuperClass();
	// A static constructor equal to the super class's is merely inherited and is not run again for
	// this class.
	if (StaticConstructor && !(SuperClass && SuperClass->StaticConstructor == StaticConstructor))
		StaticConstructor((UObject*)Defaults);
	if (SuperClass)
		ClassFlags |= SuperClass->ClassFlags & CF_Inherit;
	// Linking without a relayout keeps the native offsets. It follows the static constructor, so
	// that fields declared there join the lists, and precedes the loading of configured values.
	FPlainArchive Plain;
	Link(Plain, 0);
	((UObject*)Defaults)->LoadConfig();
	((UObject*)Defaults)->LoadLocalized();
}

bool UClass::LayoutHolds()
{
	const INT Size = GetDataSize();
	if (Size < (INT)sizeof(UObject))
		return false;
	UClass* SuperClass = GetSuperClass();
	const INT SuperSize = SuperClass ? SuperClass->GetDataSize() : 0;
	if (SuperSize < 0 || SuperSize > Size)
		return false;
	for (UField* F = FirstChild; F && F->Outer == this; F = F->Next)
	{
		if (!(F->Class->ClassFlags & CF_IsProperty))
			continue;
		UProperty* P = (UProperty*)F;
		// The product is taken in 64 bits so that a damaged count cannot wrap. With a super size
		// of 64 and a size of 80, four 4-byte elements at offset 72 end at 88, and the layout
		// fails.
		const int64_t Bytes = (int64_t)P->ArrayCount * (int64_t)(INT)P->ElementBytes;
		if (P->Offset < SuperSize || (int64_t)P->Offset + Bytes > (int64_t)Size)
			return false;
	}
	return true;
}

void UClass::Bind()
{
	if (ClassFlags & CF_NoBind)
		return;
	if (!InPlaceConstructor && (Flags & OF_Native))
	{
		FString Name = FString("autoclass") + GetNativeName();
		if (FNativeRow* Row = FindNativeFunction(*Name, 0))
			if (Row->AutoClass)
				if (UClass* Auto = Row->AutoClass())
					InPlaceConstructor = Auto->InPlaceConstructor;
	}
	// The super class is bound first, so the search climbs until some class has a constructor, and
	// each class on the way down keeps a copy of it.
	if (!InPlaceConstructor && GetSuperClass())
	{
		GetSuperClass()->Bind();
		InPlaceConstructor = GetSuperClass()->InPlaceConstructor;
	}
}

void UClass::Link(FArchive& Ar, UBOOL Relayout)
{
	// A new layout voids the earlier check, so LayoutHoldsChecked has to test again.
	if (Relayout)
		LayoutChecked = 0;
	UState::Link(Ar, Relayout);
	if (IsOfflineBuild())
		return;
	NetMembers.Empty();
	ReplicatedProperties.Empty();
	// Inherited records come first, so a replicated property has the same index in a subclass as
	// in the class that declares it.
	if (GetSuperClass())
		ReplicatedProperties = GetSuperClass()->ReplicatedProperties;
	UClass* FunctionClass = UFunction::GetClassObject();
	for (UStruct* S = this; S; S = S->GetInheritanceParent())
	{
		bool Done = false;
		for (UField* F = S->FirstChild; F; F = F->Next)
		{
			if (F->GetOwnerClass() != this)
			{
				Done = true;
				break;
			}
			if (F->Class->ClassFlags & CF_IsProperty)
			{
				UProperty* P = (UProperty*)F;
				if (P->PropFlags & PF_Net)
				{
					NetMembers.AddItem(P);
					// The index is that of the property's first element. After 5 inherited
					// records, an array of 3 gets index 5 and fills records 5 to 7; the next
					// property starts at 8.
					P->ReplicationIndex = (_WORD)ReplicatedProperties.Num;
					for (INT i = 0; i < P->ArrayCount; i++)
						ReplicatedProperties.AddItem(FRepRecord{P, i});
				}
			}
			else if (F->IsA(FunctionClass) && (((UFunction*)F)->FunctionFlags & FF_Net) && !F->Super)
			{
				NetMembers.AddItem(F);
			}
		}
		if (Done)
			break;
	}
	// Export order of the package; equal when either has no loader.
	for (INT i = 1; i < NetMembers.Num; i++)
	{
		// An insertion sort that moves an entry only past strictly greater ones, so equal entries
		// keep their chain order. ReplicatedProperties is not sorted along with it.
		UField* Key = NetMembers[i];
		INT j = i - 1;
		while (j >= 0 && NetMembers[j]->Loader && Key->Loader && NetMembers[j]->LoaderIndex > Key->LoaderIndex)
		{
			NetMembers[j + 1] = NetMembers[j];
			j--;
		}
		NetMembers[j + 1] = Key;
	}
}

FString UClass::GetNativeName()
{
	bool IsActor = false;
	// The class itself is included in the search, so a class named Actor gets the prefix A too.
	for (UClass* C = this; C && !IsActor; C = C->GetSuperClass())
		IsActor = StrCompareNoCase(C->GetName(), "Actor") == 0;
	return FString::Printf("%s%s", IsActor ? "A" : "U", GetName());
}

// Registration.

namespace
{
	struct FClassRegistryState
	{
		// Every native class's class-object slot, so that a new boot pass
		// can forget them.
		UClass** Slots[2048] = {};
		INT Count = 0;
	};
	ENGINE_IMAGE_DATA constinit FClassRegistryState ClassRegistry;
}

void ForgetNativeClasses()
{
	// The slots are written through their stored addresses, so each must still exist when this
	// runs.
	for (INT i = 0; i < ClassRegistry.Count; i++)
		*ClassRegistry.Slots[i] = nullptr;
	ClassRegistry.Count = 0;
}

ESavedGameRule UClass::GetSavedGameRule() const
{
	// The nearest rule wins: under a skipped class, a subclass marked SAVEDGAME_Keep is saved, and
	// so are its own subclasses that set no rule.
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
		if (Class->SavedGameRule != SAVEDGAME_Inherit)
			return (ESavedGameRule)Class->SavedGameRule;
	return SAVEDGAME_Inherit;
}

UClass* RegisterNativeClass(INT InstanceSize, DWORD ClassFlags, const TCHAR* NameText, const TCHAR* PackageText,
	const TCHAR* ConfigText, FInPlaceConstructor InPlace, FStaticConstructor StaticCtor, UClass** Slot)
{
	// The table is tested for room before the slot is stored.
	if (ClassRegistry.Count == (INT)(sizeof(ClassRegistry.Slots) / sizeof(ClassRegistry.Slots[0])))
		FatalErrorf("Too many native classes");
	ClassRegistry.Slots[ClassRegistry.Count++] = Slot;
	void* Memory = ObjectPool.Malloc(sizeof(UClass));
	if (!Memory)
		FatalErrorf("Out of memory registering class %s", NameText);
	return new (Memory) UClass(InstanceSize, ClassFlags, NameText, PackageText, ConfigText, OF_NativeClassFlags, InPlace, StaticCtor);
}

void LinkNativeClass(UClass* Class, UClass* SuperClass, UClass* WithinClass)
{
	// The links must be set before CompleteRegistration, which follows Super. Until the object
	// system is initialized the class is only linked here, and its completion is left for later.
	Class->Super = SuperClass;
	Class->Within = WithinClass;
	Class->Class = UClass::GetClassObject();
	if (ObjectSystemInitialized && Class->Class == UClass::GetClassObject())
		Class->CompleteRegistration();
}

// Field iteration.

FFieldIterator::FFieldIterator(UStruct* InStruct, INT InLevels)
	: Struct(InStruct),
	  Field(InStruct ? InStruct->FirstChild : nullptr),
	  LevelsLeft(InLevels)
{
	// Moves to the first real property, as the first child may be a function or another kind of
	// field.
	Settle();
}

void FFieldIterator::Settle()
{
	for (;;)
	{
		while (Field && !(Field->Class->ClassFlags & CF_IsProperty))
			Field = Field->Next;
		if (Field || !Struct)
			return;
		// A level count of 0 sets no limit. With 1, the count drops to 0 after the struct's own
		// fields and the walk ends; with 2, one parent is visited as well.
		if (LevelsLeft > 0 && --LevelsLeft == 0)
		{
			Struct = nullptr;
			return;
		}
		Struct = Struct->GetInheritanceParent();
		Field = Struct ? Struct->FirstChild : nullptr;
	}
}

UField* FindFieldOfClass(UStruct* Struct, UClass* FieldClass, const TCHAR* NameText)
{
	// This climbs by Super rather than by inheritance parent, so for a function it also searches
	// the function it overrides, which the iterator does not. The nearest match is returned.
	for (UStruct* S = Struct; S; S = S->GetSuperStruct())
		for (UField* F = S->FirstChild; F; F = F->Next)
			if (F->IsA(FieldClass) && StrCompareNoCase(F->GetName(), NameText) == 0)
				return F;
	return nullptr;
}
