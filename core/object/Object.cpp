#include "core/object/Object.h"
#include "core/object/Class.h"
#include "core/object/CoreClasses.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "core/object/ObjectLoading.h"
#include "core/object/ObjectMessages.h"
#include "core/base/PoolAllocator.h"
#include "core/object/Property.h"
#include "core/containers/TextParse.h"

#include <cstdio>
#include <cstring>
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/VolatileMemory.h"

ENGINE_IMAGE_DATA TArray<UObject*> ObjectTable;
ENGINE_IMAGE_DATA TArray<INT> FreeIndices;
ENGINE_IMAGE_DATA TArray<UObject*> RootSet;
ENGINE_IMAGE_DATA UObject* ObjectHash[OBJECT_HASH_SIZE];
ENGINE_IMAGE_DATA INT MaxObjects = 50000;
ENGINE_IMAGE_DATA INT RegistrationDepth = 0;
ENGINE_IMAGE_DATA UBOOL ObjectSystemInitialized = 0;
ENGINE_IMAGE_DATA UBOOL NoGarbageCollection = 0;
ENGINE_IMAGE_DATA UBOOL SpawningActor = 0;
ENGINE_IMAGE_DATA UClass* MatchmakingClass = nullptr;
ENGINE_IMAGE_DATA UObject* PendingRegistrants = nullptr;
ENGINE_IMAGE_DATA FLocalizedWords LocalizedWords;

IMPLEMENT_CLASS(UObject, "Core", "Object", CF_Abstract)

void UObject::StaticConstructor(UObject*)
{
}

void InPlaceConstructObject(void* Memory, void (*Construct)(void*))
{
	UObject* Object = (UObject*)Memory;
	UClass* Class = Object->Class;
	INT Size = Class ? Class->GetDataSize() : 0;
	if (Size < (INT)sizeof(UObject))
		Size = (INT)sizeof(UObject);

	// Keep the header and the property values that object creation filled:
	// those bytes alone are saved, at their own offsets, and put back in
	// the same order after the constructor ran. A bool's value is its bit:
	// the other bits of its word stay as the constructor set them (the
	// material kind flags share a word with two script bools).
	BYTE Local[2048];
	BYTE* Saved = Size <= (INT)sizeof(Local) ? Local : (BYTE*)GlobalAllocator->Malloc((DWORD)Size, "");
	if (!Saved)
		FatalErrorf("Out of memory constructing an object of %d bytes", Size);
	const size_t HeaderStart = sizeof(void*);
	// A class built in place over itself may change its property list: all
	// of it is kept then.
	if ((void*)Class == Memory)
		memcpy(Saved, Memory, (size_t)Size);
	else
		memcpy(Saved + HeaderStart, (BYTE*)Memory + HeaderStart, sizeof(UObject) - HeaderStart);
	if (Class && (void*)Class != Memory)
	{
		for (UProperty* P = Class->PropertyList; P; P = P->NextLinked)
		{
			INT Start = P->Offset, Bytes = P->GetSize();
			if (Start >= (INT)sizeof(UObject) && Bytes > 0 && Start + Bytes <= Size)
				memcpy(Saved + Start, (BYTE*)Memory + Start, (size_t)Bytes);
		}
	}
	Construct(Memory);
	memcpy((BYTE*)Memory + HeaderStart, Saved + HeaderStart, sizeof(UObject) - HeaderStart);
	if (Class)
	{
		for (UProperty* P = Class->PropertyList; P; P = P->NextLinked)
		{
			INT Start = P->Offset, Bytes = P->GetSize();
			if (Start < (INT)sizeof(UObject) || Bytes <= 0 || Start + Bytes > Size)
				continue;
			if (P->IsA(UBoolProperty::GetClassObject()) && Bytes == (INT)sizeof(DWORD) && (void*)Class != Memory)
				((UBoolProperty*)P)->CopySingleValue((BYTE*)Memory + Start, Saved + Start, nullptr);
			else
				memcpy((BYTE*)Memory + Start, Saved + Start, (size_t)Bytes);
		}
	}
	if (Saved != Local)
		GlobalAllocator->Free(Saved);
}

UObject::UObject(const TCHAR* InName, const TCHAR* InPackage, DWORD InFlags)
{
	Index = INDEX_NONE;
	LoaderIndex = INDEX_NONE;
	PendingNext = nullptr;
	StateFrame = nullptr;
	PendingName = InName;
	PendingPackage = InPackage;
	Flags = InFlags | OF_Native;
	new (&Name) FName();
	// Class is set by the linking step.
	if (!ObjectSystemInitialized)
	{
		PendingNext = PendingRegistrants;
		PendingRegistrants = this;
	}
}

UObject::~UObject()
{
	if (Index != INDEX_NONE && ObjectSystemInitialized && !CriticalError)
	{
		DestroyOnce(this);
		HashRemove(this);
		if (Index < ObjectTable.Num && ObjectTable[Index] == this)
			ObjectTable[Index] = nullptr;
		// Objects are often deleted by the thousand (a package unloaded, a
		// level torn down): the free list grows by half again when full,
		// never an element at a time, so that deleting them stays linear.
		if (FreeIndices.Num == FreeIndices.Max)
			FreeIndices.Reserve(FreeIndices.Num + FreeIndices.Num / 2 + 64);
		FreeIndices.AddItem(Index);
		Index = INDEX_NONE;
	}
	if (StateFrame)
	{
		StateFrame->~FStateFrame();
		StringPool.Free(StateFrame, sizeof(FStateFrame));
		StateFrame = nullptr;
	}
}

void UObject::DeleteObject()
{
	UClass* Cls = Class;
	DWORD Size = (DWORD)(Cls ? Cls->GetDataSize() : (INT)sizeof(UObject));
	bool Heap = IsOfflineBuild() && ((Flags & OF_HeapAllocated) || (Cls && Cls->IsChildOf(ULinkerLoad::GetClassObject())));
	this->~UObject();
	if (Heap)
		GlobalAllocator->Free(this);
	else
		ObjectPool.Free(this, Size);
}

void UObject::RunStateCode(FLOAT)
{
}

UBOOL UObject::CallRemoteFunction(UFunction*, void*, FFrame*)
{
	return 0;
}

void UObject::PostLoad()
{
	Flags |= OF_PostLoaded;
	if (Flags & OF_PerObjectLocalized)
		ReloadLocalized();
}

void UObject::Destroy()
{
	Flags |= OF_Destroyed;
	for (UProperty* P = Class ? Class->ConstructList : nullptr; P; P = P->NextConstructed)
		P->DestroyValue((BYTE*)this + P->Offset);
	SetLoader(nullptr, INDEX_NONE);
}

namespace
{
	// Whether a loaded state frame runs code of the object's class: its
	// node a struct and its state a state, each owned by the class or one
	// of its super classes (or not set).
	bool FrameFitsClass(UStruct* Node, UState* State, UClass* Class)
	{
		auto Owned = [Class](UObject* Field, UClass* Kind) {
			if (!Field)
				return true;
			if (!Class || !Field->IsA(Kind))
				return false;
			UClass* Owner = ((UField*)Field)->GetOwnerClass();
			return Owner && Class->IsChildOf(Owner);
		};
		return Owned(Node, UStruct::GetClassObject()) && Owned(State, UState::GetClassObject());
	}
}

void UObject::Serialize(FArchive& Ar)
{
	const bool IsClass = Class == UClass::GetClassObject() || (Class && Class->IsChildOf(UClass::GetClassObject()));
	if (!IsClass)
		Ar.Preload(Class);
	if (!Ar.IsLoading && !Ar.IsSaving)
	{
		Ar << Name;
		Ar.SerializeObjectRef(Outer);
		Ar.SerializeObjectRef((UObject*&)Class);
		if (!LoadingGameMode)
			Ar.SerializeObjectRef((UObject*&)Loader);
	}
	if (!Ar.IsTransacting)
	{
		if (Flags & OF_HasStateFrame)
		{
			if (!StateFrame)
				CreateStateFrame();
			Ar.SerializeObjectRef((UObject*&)StateFrame->Node);
			Ar.SerializeObjectRef((UObject*&)StateFrame->StateNode);
			Ar.Serialize(&StateFrame->ProbeMask, 8);
			Ar.Serialize(&StateFrame->LatentAction, 4);
			INT Position = INDEX_NONE;
			if (!Ar.IsLoading && StateFrame->Code && StateFrame->Node)
				Position = (INT)(StateFrame->Code - StateFrame->Node->Script);
			Ar << AR_INDEX(Position);
			if (Ar.IsLoading && !FrameFitsClass(StateFrame->Node, StateFrame->StateNode, Class))
			{
				// Code of another class (or no code at all) would run on
				// this object's data: the frame starts afresh.
				Ar.IsError = 1;
				StateFrame->Node = Class;
				StateFrame->StateNode = Class;
				Position = INDEX_NONE;
			}
			if (Ar.IsLoading)
			{
				UStruct* Node = StateFrame->Node;
				bool Valid = Position != INDEX_NONE && Node && Position >= 0 && Position < Node->ScriptSize;
				if (Position != INDEX_NONE && !Valid)
					Ar.IsError = 1;
				StateFrame->Code = Valid ? Node->Script + Position : nullptr;
			}
		}
		else if (StateFrame)
		{
			StateFrame->~FStateFrame();
			StringPool.Free(StateFrame, sizeof(FStateFrame));
			StateFrame = nullptr;
		}
	}
	if (!IsClass && Class)
	{
		if ((!Ar.IsLoading && !Ar.IsSaving) || Ar.IsTransacting)
			Class->SerializeUntagged(Ar, (BYTE*)this);
		else
			Class->SerializeTaggedProperties(Ar, (BYTE*)this, Class);
	}
	if (Class)
		Ar.CountBytes(Class->GetDataSize(), Class->GetDataSize());
}

void UObject::CreateStateFrame()
{
	if (StateFrame)
	{
		StateFrame->~FStateFrame();
		StringPool.Free(StateFrame, sizeof(FStateFrame));
	}
	void* Memory = StringPool.Malloc(sizeof(FStateFrame));
	if (!Memory)
		FatalErrorf("Out of memory for a state frame");
	StateFrame = new (Memory) FStateFrame(this);
	Flags |= OF_HasStateFrame;
}

void UObject::CompleteRegistration()
{
	const TCHAR* PackageText = PendingPackage;
	const TCHAR* NameText = PendingName;
	Outer = nullptr;
	Loader = nullptr;
	HashNext = nullptr;
	Outer = CreatePackage(nullptr, PackageText);
	Name = FName(NameText, FNAME_Add);
	LoaderIndex = INDEX_NONE;
	AddToTable(this, INDEX_NONE);
}

const TCHAR* UObject::GetName() const
{
	// A native class object that has not registered yet keeps its name as text.
	return Index == INDEX_NONE && Name.IsNone() && (Flags & OF_RegisteredNative) && PendingName ? PendingName : Name.ToText();
}

namespace
{
	void AppendPathName(const UObject* Object, const UObject* StopOuter, FString& Out)
	{
		if (Object == StopOuter)
		{
			Out += "None";
			return;
		}
		if (Object->Outer && Object->Outer != StopOuter)
		{
			AppendPathName(Object->Outer, StopOuter, Out);
			Out += ".";
		}
		Out += Object->GetName();
	}

	const TCHAR* Deliver(const FString& Text, TCHAR* Buffer)
	{
		TCHAR* Out = Buffer ? Buffer : GetScratchString();
		StrCopyBounded(Out, 1024, *Text);
		return Out;
	}
}

const TCHAR* UObject::PathNameOf(const UObject* Object, const UObject* StopOuter, TCHAR* Buffer)
{
	FString Text;
	if (!Object)
		Text = "None";
	else
		AppendPathName(Object, StopOuter, Text);
	return Deliver(Text, Buffer);
}

const TCHAR* UObject::FullNameOf(const UObject* Object, TCHAR* Buffer)
{
	FString Text;
	if (!Object)
	{
		Text = "None";
	}
	else
	{
		Text = Object->Class ? Object->Class->GetName() : "None";
		Text += " ";
		AppendPathName(Object, nullptr, Text);
	}
	return Deliver(Text, Buffer);
}

void* UObject::BaseVirtualTable()
{
	static void* Table = [] {
		alignas(UObject) static BYTE Prototype[sizeof(UObject)];
		memset(Prototype, 0, sizeof(Prototype));
		return *(void**)new (Prototype) UObject();
	}();
	return Table;
}

bool UObject::IsA(UClass* SomeBase) const
{
	for (UClass* C = Class; C; C = C->GetSuperClass())
		if (C == SomeBase)
			return true;
	return SomeBase == nullptr;
}

bool UObject::IsIn(UObject* SomeOuter) const
{
	for (UObject* O = Outer; O; O = O->Outer)
		if (O == SomeOuter)
			return true;
	return SomeOuter == nullptr;
}

UObject* UObject::GetOutermost() const
{
	const UObject* O = this;
	while (O->Outer)
		O = O->Outer;
	return const_cast<UObject*>(O);
}

void UObject::HashInsert(UObject* Object)
{
	INT Bucket = ObjectHashBucket(Object->Name);
	Object->HashNext = ObjectHash[Bucket];
	ObjectHash[Bucket] = Object;
}

void UObject::HashRemove(UObject* Object)
{
	INT Bucket = ObjectHashBucket(Object->Name);
	for (UObject** Link = &ObjectHash[Bucket]; *Link;)
	{
		if (*Link == Object)
			*Link = Object->HashNext;
		else
			Link = &(*Link)->HashNext;
	}
}

void UObject::AddToTable(UObject* Object, INT InIndex)
{
	if (InIndex == INDEX_NONE)
	{
		if (FreeIndices.Num)
		{
			InIndex = FreeIndices[FreeIndices.Num - 1];
			FreeIndices.Remove(FreeIndices.Num - 1);
		}
		else
		{
			InIndex = ObjectTable.Add();
			ObjectTable[InIndex] = nullptr;
			if (InIndex >= MaxObjects)
			{
				printf("\n\n\n\n!!!!!!!!!!!!!!!! Too many objects, Index %d, num %d \n", InIndex, ObjectTable.Num);
				fflush(stdout);
			}
		}
	}
	ObjectTable[InIndex] = Object;
	Object->Index = InIndex;
	HashInsert(Object);
}

UObject* UObject::GetObjectAt(INT InIndex)
{
	return InIndex >= 0 && InIndex < ObjectTable.Num ? ObjectTable[InIndex] : nullptr;
}

INT UObject::GetObjectCount()
{
	return ObjectTable.Num;
}

bool UObject::IsValidObject(const UObject* Object)
{
	if (!Object)
		return false;
	if (Object->Index >= 0 && Object->Index < ObjectTable.Num && ObjectTable[Object->Index] == Object)
		return true;
	// Linkers live outside the table. The class pointer is only followed
	// once it is known to be a live class object: a stale reference (from
	// an object system since dropped) holds whatever the memory holds now,
	// which may point at a live object that is no class.
	const UClass* Class = Object->Class;
	if (!Class)
		return false;
	bool Live = false;
	for (INT i = 0; i < ObjectTable.Num && !Live; i++)
		Live = ObjectTable[i] == Class;
	return Live && Class->Class == UClass::GetClassObject() && Class->IsChildOf(ULinkerLoad::GetClassObject());
}

bool UObject::IsLiveObject(const void* Address)
{
	const uintptr_t At = (uintptr_t)Address;
	if (!At || (At & (alignof(UObject) - 1)))
		return false;
	auto Inside = [At](uintptr_t Base, uintptr_t Size) { return Size >= sizeof(UObject) && At >= Base && At - Base <= Size - sizeof(UObject); };
	if (!Inside(USER_MEMORY_BASE, PlatformUserMemorySize()) && !(Inside(VOLATILE_BASE, VOLATILE_SIZE) && PlatformVolatileBlockHeld()))
		return false;
	const UObject* Object = (const UObject*)Address;
	return Object->Index >= 0 && Object->Index < ObjectTable.Num && ObjectTable[Object->Index] == Object;
}

namespace
{
	bool IsTransientOuterChain(UObject* Outer)
	{
		UObject* Transient = UObject::GetTransientPackage();
		for (UObject* O = Outer; O; O = O->Outer)
			if (O == Transient)
				return true;
		return false;
	}
}

UObject* UObject::AllocateObject(UClass* InClass, UObject* InOuter, FName InName, DWORD SetFlags, UObject* Template,
	FOutputDevice* Error, UObject* Memory, UObject* SubobjectRoot)
{
	if (!Error)
		Error = GlobalError;
	if (!InClass)
	{
		Error->Logf("Empty class for object %s", InName.ToText());
		return nullptr;
	}
	if (InClass->Index == INDEX_NONE && RegistrationDepth == 0)
	{
		Error->Logf("Unregistered class for %s", InName.ToText());
		return nullptr;
	}
	if (InClass->ClassFlags & CF_Abstract)
	{
		Error->Log(*CoreErrorMessage("Abstract", InName.ToText(), InClass->GetName()));
		return nullptr;
	}
	if (!InOuter && InClass != UPackage::GetClassObject())
	{
		Error->Log(*CoreErrorMessage("NotPackaged", InClass->GetName(), InName.ToText()));
		return nullptr;
	}
	if (InOuter && InClass->Within && !InOuter->IsA(InClass->Within))
	{
		Error->Log(*CoreErrorMessage("NotWithin", InClass->GetName(), InName.ToText(), InOuter->Class->GetName(), InClass->Within->GetName()));
		return nullptr;
	}
	// A class whose data (or a parent's) did not read has no layout to make
	// an object of: the native code that asks for one does without it, as
	// the game goes on without the rest of the damaged file.
	if (IsClassDataUnread(InClass))
	{
		const TCHAR* File = DamagedClassPackageFile(InClass);
		GlobalWarn->Logf("No %s is made: %s is damaged", InClass->GetName(), File ? File : InClass->GetOutermost()->GetName());
		return nullptr;
	}

	// Naming. An unnamed object that is named "Transient" here carries its
	// class's name.
	bool NamedAfterClass = false;
	if (InName.IsNone())
	{
		bool Transient = (SetFlags & OF_Transient) || (InClass->ClassFlags & (CF_Transient | CF_NeverReuse));
		if (InOuter)
		{
			Transient = Transient || IsTransientOuterChain(InOuter) ||
				(InOuter->Class && (InOuter->Class->ClassFlags & CF_Transient)) ||
				(SubobjectRoot && (SubobjectRoot->Flags & OF_Transient));
		}
		if (Transient)
		{
			InName = FName(NAME_Transient);
			NamedAfterClass = true;
		}
		else
			InName = MakeFreshName(InOuter, InClass);
	}

	// Reuse an object of this name in this outer.
	INT ReuseIndex = INDEX_NONE;
	UClass* SavedWithin = nullptr;
	DWORD SavedAbstract = 0;
	FInPlaceConstructor SavedConstructor = nullptr;
	const FNativeMemberList* SavedMembers = nullptr;
	BYTE SavedRule = 0;
	DWORD SavedCacheActors = 1;
	bool RestoreClassFields = false;
	UObject* Object = nullptr;
	const bool IsClassClass = InClass == UClass::GetClassObject() || InClass->IsChildOf(UClass::GetClassObject());
	if (InName != FName(NAME_Transient) && InName != FName(NAME_TempInGameObj) && !(InClass->ClassFlags & CF_NeverReuse))
		Object = FindObjectByFName(InClass, InOuter, InName, 0);
	if (Object)
	{
		SetFlags |= Object->Flags & OF_KeptOnReuse;
		ReuseIndex = Object->Index;
		if (IsClassClass && Object->IsA(UClass::GetClassObject()))
		{
			UClass* Existing = (UClass*)Object;
			SavedWithin = Existing->Within;
			SavedAbstract = Existing->ClassFlags & CF_Abstract;
			SavedConstructor = Existing->InPlaceConstructor;
			SavedMembers = Existing->NativeMembers;
			SavedRule = Existing->SavedGameRule;
			SavedCacheActors = Existing->bCacheActors;
			RestoreClassFields = true;
		}
		Object->~UObject();
		if (FreeIndices.Num && FreeIndices[FreeIndices.Num - 1] == ReuseIndex)
			FreeIndices.Remove(FreeIndices.Num - 1);
	}
	else if (Memory)
	{
		Object = Memory;
	}
	else
	{
		if (InClass->GetDataSize() < (INT)sizeof(UObject))
		{
			Error->Logf("Class %s is too small for an object", InClass->GetName());
			return nullptr;
		}
		const DWORD Size = (DWORD)InClass->GetDataSize();
		// A block straight from the heap is asked for a multiple of 16, which
		// the heap aligns to 16 as the object pool aligns its blocks: an
		// object's widest members need it, whatever size its class has.
		const DWORD HeapSize = (Size + 15) & ~15u;
		if (IsOfflineBuild())
		{
			// Objects of the small-object classes stay in ObjectPool on this
			// host: the small-block pool's 4-byte classes would misalign
			// their pointers.
			if (InClass->IsChildOf(ULinkerLoad::GetClassObject()))
				Object = (UObject*)GlobalAllocator->Malloc(HeapSize, "");
			else if (EngineRunning)
			{
				Object = (UObject*)ObjectPool.Malloc(Size, true);
				if (!Object)
				{
					Object = (UObject*)GlobalAllocator->Malloc(HeapSize, "");
					SetFlags |= OF_HeapAllocated;
				}
			}
			else
				Object = (UObject*)ObjectPool.Malloc(Size);
		}
		else
		{
			Object = (UObject*)ObjectPool.Malloc(Size);
		}
		// The engine cannot go on without its objects: a shortage is said
		// as one, never mistaken later for a damaged package. A size past
		// the whole heap comes from a damaged class and is refused.
		if (!Object)
		{
			EngineOutOfMemoryUnlessPastHeap(Size, InClass->GetName());
			return nullptr;
		}
	}

	if (InClass->ClassFlags & CF_Transient)
		SetFlags |= OF_Transient;

	// Header, under the base virtual table until the constructor installs
	// the class's own.
	*(void**)Object = BaseVirtualTable();
	Object->Index = INDEX_NONE;
	Object->LoaderIndex = INDEX_NONE;
	Object->HashNext = nullptr;
	Object->StateFrame = nullptr;
	Object->Loader = nullptr;
	Object->Outer = InOuter;
	Object->Flags = SetFlags;
	new (&Object->Name) FName(NamedAfterClass ? InClass->GetFName() : InName);
	Object->Class = InClass;

	FillDefaults((BYTE*)Object, InClass->GetDataSize(), InClass, Template ? (BYTE*)Template : nullptr,
		InClass->GetDataSize(), (SetFlags & OF_NeedLoad) ? nullptr : Object, SubobjectRoot);

	AddToTable(Object, ReuseIndex);

	if (InClass->ClassFlags & CF_PerObjectConfig)
	{
		Object->LoadConfig();
		Object->LoadLocalized();
	}

	if (RestoreClassFields)
	{
		UClass* C = (UClass*)Object;
		C->Within = SavedWithin;
		C->ClassFlags |= SavedAbstract;
		C->InPlaceConstructor = SavedConstructor;
		C->NativeMembers = SavedMembers;
		// Registration sets the rule and no package can: a rebuild keeps it.
		C->SavedGameRule = SavedRule;
	}
	// The class constructor leaves it alone: on for a new class object, and
	// a level that stopped caching the class's actors keeps it stopped.
	if (IsClassClass && Object->IsA(UClass::GetClassObject()))
		((UClass*)Object)->bCacheActors = SavedCacheActors;
	return Object;
}

UObject* UObject::ConstructObject(UClass* InClass, UObject* InOuter, FName InName, DWORD SetFlags, UObject* Template,
	FOutputDevice* Error, UObject* SubobjectRoot)
{
	if (SpawningActor)
		InName = FName(NAME_TempInGameObj);
	UObject* Object = AllocateObject(InClass, InOuter, InName, SetFlags, Template, Error, nullptr, SubobjectRoot);
	if (!Object)
		return nullptr;
	if (!IsOfflineBuild() && InClass == MatchmakingClass && InClass->GetSuperClass() &&
		*((BYTE*)Object + InClass->GetSuperClass()->GetDataSize()) == 0)
		return Object;
	if (InClass->InPlaceConstructor)
		InClass->InPlaceConstructor(Object);
	return Object;
}

void UObject::FillDefaults(BYTE* Data, INT DataSize, UClass* DefaultsClass, BYTE* Defaults, INT DefaultsSize,
	UObject* DestObject, UObject* SubobjectRoot)
{
	const INT Header = (INT)sizeof(UObject);
	if (!Defaults && DefaultsClass && DefaultsClass->Defaults)
	{
		Defaults = DefaultsClass->Defaults;
		DefaultsSize = DefaultsClass->DefaultsSize;
	}
	if (Defaults)
	{
		INT Copy = DefaultsSize < DataSize ? DefaultsSize : DataSize;
		if (Copy > Header)
			memcpy(Data + Header, Defaults + Header, (size_t)(Copy - Header));
		if (DataSize > Copy && DataSize > Header)
			memset(Data + (Copy > Header ? Copy : Header), 0, (size_t)(DataSize - (Copy > Header ? Copy : Header)));
	}
	else if (DataSize > Header)
	{
		memset(Data + Header, 0, (size_t)(DataSize - Header));
	}

	if (SubobjectRoot && DestObject && DefaultsClass && DefaultsClass->Defaults)
	{
		for (FFieldIterator It(DestObject->Class); It; ++It)
		{
			UProperty* P = *It;
			if (!(P->PropFlags & PF_Transient) || P->Offset < Header || P->Offset + P->GetSize() > DefaultsClass->DefaultsSize ||
				P->Offset + P->GetSize() > DataSize)
				continue;
			if (P->IsA(UBoolProperty::GetClassObject()))
				P->CopyCompleteValue(Data + P->Offset, DefaultsClass->Defaults + P->Offset, SubobjectRoot);
			else
				memcpy(Data + P->Offset, DefaultsClass->Defaults + P->Offset, (size_t)P->GetSize());
		}
	}

	if (DefaultsClass && Defaults)
	{
		for (UProperty* P = DefaultsClass->ConstructList; P; P = P->NextConstructed)
		{
			// A value is copied only where both blocks hold all of it, and
			// never over the object's header.
			if (P->Offset >= Header && P->Offset + P->GetSize() <= DefaultsSize && P->Offset + P->GetSize() <= DataSize)
			{
				memset(Data + P->Offset, 0, (size_t)P->GetSize());
				P->CopyCompleteValue(Data + P->Offset, Defaults + P->Offset, SubobjectRoot ? SubobjectRoot : DestObject);
			}
		}
	}
}

void UObject::InitDefaultObject(BYTE* Data, UClass* InClass, UBOOL SetOuter)
{
	memset(Data, 0, sizeof(UObject));
	// Default data is never run as an object: it gets the base virtual
	// table, so that a stray virtual call does base work only.
	*(void**)Data = BaseVirtualTable();
	UObject* Object = (UObject*)Data;
	Object->Class = InClass;
	Object->Index = INDEX_NONE;
	if (SetOuter)
		Object->Outer = InClass->Outer;
	FillDefaults(Data, InClass->GetDataSize(), InClass->GetSuperClass(), nullptr, 0, SetOuter ? Object : nullptr, nullptr);
}

FName UObject::MakeFreshName(UObject* InOuter, UClass* InClass)
{
	TCHAR Base[NAME_SIZE];
	StrCopyBounded(Base, sizeof(Base), InClass->GetName());
	INT Len = (INT)strlen(Base);
	while (Len > 0 && Base[Len - 1] >= '0' && Base[Len - 1] <= '9')
		Base[--Len] = 0;
	INT Counter = InClass->UniqueNameCounter;
	TCHAR Candidate[NAME_SIZE];
	for (;;)
	{
		TCHAR Digits[16];
		INT DigitCount = FormatToBuffer(Digits, "%d", Counter);
		INT Keep = 63 - DigitCount;
		if (Keep > Len)
			Keep = Len;
		memcpy(Candidate, Base, (size_t)Keep);
		memcpy(Candidate + Keep, Digits, (size_t)DigitCount + 1);
		Counter++;
		if (!EngineRunning)
			InClass->UniqueNameCounter = Counter;
		if (!FindObjectByName(nullptr, InOuter, Candidate, 0))
			break;
	}
	return FName(Candidate, FNAME_Add);
}

UBOOL UObject::DestroyOnce(UObject* Object)
{
	if (Object->Index == INDEX_NONE || (Object->Flags & OF_DestroyStarted))
		return 0;
	Object->Flags |= OF_DestroyStarted;
	Object->Flags &= ~OF_Destroyed;
	Object->Destroy();
	return 1;
}

void UObject::AddToRoot(UObject* Object)
{
	RootSet.AddItem(Object);
}

void UObject::RemoveFromRoot(UObject* Object)
{
	for (INT i = RootSet.Num - 1; i >= 0; i--)
		if (RootSet[i] == Object)
			RootSet.Remove(i);
}

void UObject::ShutdownAllAfterError()
{
	static bool Done = false;
	if (Done || !ObjectSystemInitialized)
		return;
	Done = true;
	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		if (Object && !(Object->Flags & OF_ErrorShutdownDone))
		{
			Object->Flags |= OF_ErrorShutdownDone;
			Object->ShutdownAfterError();
		}
	}
}

FObjectIterator::FObjectIterator(UClass* InClass)
	: Class(InClass),
	  Index(-1)
{
	Advance();
}

void FObjectIterator::Advance()
{
	while (++Index < ObjectTable.Num)
	{
		UObject* O = ObjectTable[Index];
		if (O && (!Class || O->IsA(Class)))
			return;
	}
}
