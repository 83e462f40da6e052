#include "core/object/Class.h"
#include "core/object/ReferenceMarker.h"
#include "platform/ImageSection.h"

namespace
{
	// Name flags of the entries that a collection tests.
	_WORD UnreachedNameFlag() { return FName::ObjectToNameFlags(NOF_Unreachable); }

	bool IsClassObject(UObject* Object)
	{
		return Object->Class && Object->Class->IsChildOf(UClass::GetClassObject());
	}

	// Makes room for Count more entries at once, so that appending them one
	// by one never copies the array.
	template<class T> void Reserve(TArray<T>& Array, INT Count)
	{
		if (Array.Num + Count > Array.Max)
		{
			Array.Max = Array.Num + Count;
			Array.Realloc(sizeof(T));
		}
	}
}

// The marker.

FReferenceMarker::FReferenceMarker()
{
	IsLoading = 0;
	IsSaving = 0;
	IsTransacting = 0;
	IsPersistent = 0;
	IsForEdit = 1;
	IsForClient = 1;
	IsForServer = 1;
	IsError = 0;
	StopperPos = INDEX_NONE;
	// Every object is queued at most once in all.
	Reserve(Lists[0], ObjectTable.Num);
	Reserve(Lists[1], ObjectTable.Num);
}

FArchive& FReferenceMarker::SerializeName(FName& Name)
{
	Name.ClearFlags(NOF_Unreachable);
	return *this;
}

FArchive& FReferenceMarker::SerializeObjectRef(UObject*& Object)
{
	UObject* Target = Object;
	if (!Target)
		return *this;
	if (Target->Flags & OF_Discarded)
	{
		Object = nullptr;
		return *this;
	}
	if (Target->Flags & OF_Unreached)
	{
		Target->Flags &= ~OF_Unreached;
		if (Target->Flags & OF_NeedsMarking)
			Lists[Current].AddItem(Target);
	}
	return *this;
}

void FReferenceMarker::Drain()
{
	while (Lists[Current].Num)
	{
		TArray<UObject*>& Previous = Lists[Current];
		Current ^= 1;
		Lists[Current].Num = 0;
		for (INT i = 0; i < Previous.Num; i++)
		{
			// Each object's walk starts afresh: one whose data a check
			// refuses (a half-loaded object) must not end the walks of the
			// objects after it, whose references would then go unseen.
			IsError = 0;
			Previous[i]->Serialize(*this);
		}
		IsError = 0;
	}
}

// Collection.

ENGINE_IMAGE_DATA UBOOL GarbageCollecting = 0;

void UObject::CollectGarbage(DWORD KeepFlags, const TArray<UClass*>* KeepClasses)
{
	GarbageCollecting = 1;
	FReferenceMarker Marker;

	for (INT i = 0; i < ObjectTable.Num; i++)
		if (UObject* Object = ObjectTable[i])
			Object->Flags |= OF_Unreached | OF_NeedsMarking;
	const _WORD NameFlag = UnreachedNameFlag();
	for (INT i = 0; i < FName::GetMaxNames(); i++)
	{
		FNameEntry* Entry = FName::GetEntry(i);
		if (Entry && Entry->Text)
			Entry->Flags |= NameFlag;
	}

	for (INT i = 0; i < RootSet.Num; i++)
		Marker.SerializeObjectRef(RootSet[i]);

	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		if (Object && (Object->Flags & KeepFlags) && (Object->Flags & OF_NeedsMarking))
			Marker.Mark(Object);
	}

	if (KeepClasses)
	{
		Marker.Drain();
		for (INT i = 0; i < ObjectTable.Num; i++)
		{
			UObject* Object = ObjectTable[i];
			if (!Object || !(Object->Flags & OF_NeedsMarking) || !Object->Class)
				continue;
			for (INT k = 0; k < KeepClasses->Num; k++)
			{
				if (Object->Class->IsChildOf((*KeepClasses)[k]))
				{
					Marker.Mark(Object);
					break;
				}
			}
		}
	}

	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		if (Object && IsClassObject(Object))
			Marker.Mark(Object);
	}

	Marker.Drain();
	PurgeUnreached();
	GarbageCollecting = 0;
}

void UObject::PurgeUnreached()
{
	if (NoGarbageCollection)
		return;

	INT Purged = 0;
	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		if (Object && (Object->Flags & OF_Unreached) && !(Object->Flags & OF_Native))
		{
			DestroyOnce(Object);
			Purged++;
		}
	}

	// Each deletion hands its index to the free list.
	Reserve(FreeIndices, Purged);
	TArray<UObject*> Classes;
	for (INT i = 0; i < ObjectTable.Num; i++)
	{
		UObject* Object = ObjectTable[i];
		if (!Object || !(Object->Flags & OF_Unreached) || (Object->Flags & OF_Native))
			continue;
		if (IsClassObject(Object))
			Classes.AddItem(Object);
		else
			Object->DeleteObject();
	}
	// Classes go last: the destructors above may still need them.
	for (INT i = 0; i < Classes.Num; i++)
		Classes[i]->DeleteObject();

	const _WORD NameFlag = UnreachedNameFlag();
	for (INT i = 0; i < FName::GetMaxNames(); i++)
	{
		FNameEntry* Entry = FName::GetEntry(i);
		if (Entry && Entry->Text && (Entry->Flags & NameFlag) && !(Entry->Flags & NAMEFLAG_Native))
			FName::DeleteName(i);
	}
}
