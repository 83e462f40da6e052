#include "engine/level/Level.h"
#include "core/object/ObjectLoading.h"
#include "core/package/PackageFormat.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Model.h"

IMPLEMENT_CLASS(ULevelBase, "Engine", "LevelBase", CF_Abstract)
IMPLEMENT_CLASS(ULevel, "Engine", "Level", 0)

// Neither level class shows members to scripts: their script parts keep
// the native size.
const FNativeMemberList ULevelBase::MemberList = {"LevelBase", (INT)sizeof(ULevelBase), nullptr, 0};
const FNativeMemberList ULevel::MemberList = {"Level", (INT)sizeof(ULevel), nullptr, 0};

ULevelBase::ULevelBase() : ActorsOwner(this),
						   URL(nullptr)
{
}

void ULevelBase::Destroy()
{
	// The drivers are the network layer's; they are deleted with the level.
	NetDriver = nullptr;
	DemoRecDriver = nullptr;
	UObject::Destroy();
}

void ULevelBase::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	if (!Ar.IsTransacting)
	{
		INT Count = Actors.Num;
		INT Again = Count;
		Ar << Count << Again;
		if (Ar.IsLoading)
		{
			Actors.Empty();
			// Every reference takes at least one byte.
			if (Ar.IsError || Count < 0 || Ar.RejectCount(Count, 1))
			{
				Ar.IsError = 1;
				return;
			}
			Actors.Add(Count);
			for (INT i = 0; i < Count; i++)
				Actors[i] = nullptr;
		}
		for (INT i = 0; i < Actors.Num && !Ar.IsError; i++)
		{
			UObject* Ref = Actors[i];
			Ar.SerializeObjectRef(Ref);
			Actors[i] = Ar.IsLoading ? Cast<AActor>(Ref) : (AActor*)Ref;
		}
	}
	Ar << URL;
	if (!IsOfflineBuild() && !Ar.IsLoading && !Ar.IsSaving)
	{
		Ar.SerializeObjectRef(NetDriver);
		Ar.SerializeObjectRef(DemoRecDriver);
	}
}

ULevel::ULevel()
{
}

ALevelInfo* ULevel::GetLevelInfo() const
{
	return Actors.Num > 0 ? Cast<ALevelInfo>(Actors[0]) : nullptr;
}

void ULevel::Serialize(FArchive& Ar)
{
	ULevelBase::Serialize(Ar);
	if (Ar.IsError)
		return;
	UObject* StoredModel = Model;
	Ar.SerializeObjectRef(StoredModel);
	if (Ar.IsLoading)
		Model = Cast<UModel>(StoredModel);
	// The clock is stored but not restored: a loaded level starts at 0.
	FLOAT StoredTime = TimeSeconds;
	Ar << StoredTime;
	UObject* Deleted = FirstDeleted;
	Ar.SerializeObjectRef(Deleted);
	if (Ar.IsLoading)
		FirstDeleted = Cast<AActor>(Deleted);
	for (INT i = 0; i < AUX_OBJECTS; i++)
		Ar.SerializeObjectRef(AuxObjects[i]);

	INT Count = TravelData.Pairs.Num;
	Ar << AR_INDEX(Count);
	if (Ar.IsLoading)
	{
		TravelData = TMap<FString, FString>();
		// A pair takes at least two bytes.
		if (Ar.IsError || Count < 0 || Ar.RejectCount(Count, 2))
		{
			Ar.IsError = 1;
			return;
		}
		for (INT i = 0; i < Count && !Ar.IsError; i++)
		{
			FString Key, Value;
			Ar << Key << Value;
			if (!Ar.IsError)
				TravelData.Add(Key, Value);
		}
	}
	else
	{
		for (INT i = 0; i < TravelData.Pairs.Num; i++)
			Ar << TravelData.Pairs[i].Key << TravelData.Pairs[i].Value;
	}

	if (Ar.Ver >= VER_COLOR_SCALES)
	{
		Ar << LightHSVScale.X << LightHSVScale.Y << LightHSVScale.Z;
		Ar << LightRGBScale.X << LightRGBScale.Y << LightRGBScale.Z;
	}
	if (Model && !Ar.IsTransacting)
		Ar.Preload(Model);
	if (Ar.IsLoading)
	{
		UClass* ActorClass = AActor::GetClassObject();
		for (FActorCache& Cache : ActorCaches)
			if (Cache.Class && ActorClass->IsChildOf(Cache.Class))
				Cache.bStale = 1;
	}
}

void ULevel::PostLoad()
{
	UObject::PostLoad();
	for (TObjectIterator<AActor> It; It; ++It)
		if (It->GetOuter() == GetOuter())
			It->OwningLevel = this;
	if (ALevelInfo* Info = GetLevelInfo())
		Info->Title = FString("No Label");
}
