/*
 * Stores and loads a level, hands its network work to NetDriverLink and answers a few console
 * commands. Loading goes through ULevelBase::Serialize for the actor list and URL, then
 * ULevel::Serialize for the rest; an archive error in the first stops the second. PostLoad
 * afterwards ties the loaded actors to the level. In the offline build the network steps do
 * nothing or answer 0. Entry 0 of the actor list supplies the level info that several methods read
 * or fill.
 */
#include "engine/level/Level.h"
#include "core/object/ObjectLoading.h"
#include "core/base/Memory.h"
#include "core/package/PackageFormat.h"
#include "core/base/PlatformTime.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/pawn/PawnLink.h"
#include "engine/level/Model.h"
#include "engine/level/NetDriverLink.h"
#include "core/containers/TextParse.h"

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

void ULevelBase::ShowProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds)
{
	if (!IsOfflineBuild())
		GameEngineLink->SetProgress(Message, Title, Seconds);
}

FLevelNetNotify* ULevelBase::GetNetNotify()
{
	// The conversion to the second base class shifts the pointer, so the result must not be
	// compared with or cast from the level's raw address.
	return IsOfflineBuild() ? nullptr : this;
}

void ULevelBase::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
	if (!Ar.IsTransacting)
	{
		// The count is stored twice in a row; loading reads both to stay in step but uses only the
		// first.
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
			// Should the archive fail part way through the references, the entries not reached
			// stay null.
			for (INT i = 0; i < Count; i++)
				Actors[i] = nullptr;
		}
		for (INT i = 0; i < Actors.Num && !Ar.IsError; i++)
		{
			UObject* Ref = Actors[i];
			Ar.SerializeObjectRef(Ref);
			// A loaded reference to something other than an actor becomes null but keeps its slot,
			// so later indices do not shift.
			Actors[i] = Ar.IsLoading ? Cast<AActor>(Ref) : (AActor*)Ref;
		}
	}
	Ar << URL;
	// Only archives that neither load nor save, such as reference walks, see the drivers; they
	// never become part of a stored level.
	if (!IsOfflineBuild() && !Ar.IsLoading && !Ar.IsSaving)
	{
		Ar.SerializeObjectRef(NetDriver);
		Ar.SerializeObjectRef(DemoRecDriver);
	}
}

ULevel::ULevel()
{
}

ULevel::~ULevel()
{
	for (INT i = 0; i < Projectors.Num; i++)
		ReleaseProjectorRenderInfo(Projectors[i]);
	Projectors.Empty();
	// A cache may point at a list it does not own; only those flagged as owners delete theirs.
	for (FActorCache& Cache : ActorCaches)
		if (Cache.bOwnsList)
			EngineDelete(Cache.List);
	if (IteratorScratch.bOwnsList)
		EngineDelete(IteratorScratch.List);
}

ALevelInfo* ULevel::GetLevelInfo() const
{
	// Relies on the info actor staying first in the list; an actor of another class there gives
	// null.
	return Actors.Num > 0 ? Cast<ALevelInfo>(Actors[0]) : nullptr;
}

void ULevel::Serialize(FArchive& Ar)
{
	ULevelBase::Serialize(Ar);
	if (Ar.IsError)
		return;
	UObject* StoredModel = Model;
	Ar.SerializeObjectRef(StoredModel);
	// The reference passes through a plain UObject pointer, and the cast turns a stored object of
	// the wrong class into null.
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
			// A pair cut short by an archive error is dropped instead of being added half read.
			if (!Ar.IsError)
				TravelData.Add(Key, Value);
		}
	}
	else
	{
		for (INT i = 0; i < TravelData.Pairs.Num; i++)
			Ar << TravelData.Pairs[i].Key << TravelData.Pairs[i].Value;
	}

	// An archive of version 127 has no scales here, so reading them would swallow the bytes that
	// follow; the level then keeps its factors, 1 in a new one.
	if (Ar.Ver >= VER_COLOR_SCALES)
	{
		Ar << LightHSVScale.X << LightHSVScale.Y << LightHSVScale.Z;
		Ar << LightRGBScale.X << LightRGBScale.Y << LightRGBScale.Z;
	}
	if (Model && !Ar.IsTransacting)
		Ar.Preload(Model);
	// Lists recorded before the load do not reflect the new actor list, so the caches for actors
	// and their ancestor classes must not be reused.
	if (Ar.IsLoading)
		MarkActorCachesStale(AActor::GetClassObject());
}

void ULevel::PostLoad()
{
	UObject::PostLoad();
	// A player controller whose view flags have bit 8 keeps the level it
	// has.
	constexpr DWORD SHOW_KeepsOwningLevel = 1u << 8;
	// This walks every actor object in memory, not the level's list, so the outer comparison is
	// what keeps actors of other maps out.
	for (TObjectIterator<AActor> It; It; ++It)
		if (It->GetOuter() == GetOuter())
			if (!(It->ActorFlags3 & AActor::bIsPlayerController) || !(PawnLink->GetShowFlags(*It) & SHOW_KeepsOwningLevel))
				It->OwningLevel = this;
	if (ALevelInfo* Info = GetLevelInfo())
		Info->Title = FString("No Label");
}

INT ULevel::ReplicateToConnection(UObject* Connection, FLOAT DeltaSeconds)
{
	return IsOfflineBuild() ? 0 : NetDriverLink->ServerTickConnection(this, Connection, DeltaSeconds);
}

void ULevel::ClientNetStep(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	if (!IsOfflineBuild())
		NetDriverLink->ClientNetStep(this);
}

void ULevel::ServerNetStep(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	if (!IsOfflineBuild())
		NetDriverLink->ServerNetStep(this);
}

void ULevel::DemoRecordStep(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	if (!IsOfflineBuild())
		NetDriverLink->DemoRecordStep(this);
}

void ULevel::DemoPlaybackStep(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	if (!IsOfflineBuild())
		NetDriverLink->DemoPlaybackStep(this);
}

UBOOL ULevel::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	// The drivers get the untouched command first; one they handle never reaches the toggles
	// below.
	if (!IsOfflineBuild() && NetDriverLink->ExecLevelCommand(this, Cmd, Ar))
		return 1;
	const TCHAR* Str = Cmd;
	// The comma expression answers 1 for a recognised command, whether the toggle went on or off.
	if (ParseCommandWord(Str, "SHOWEXTENTLINECHECK"))
		return bShowExtentLineCheck = !bShowExtentLineCheck, 1;
	if (ParseCommandWord(Str, "SHOWLINECHECK"))
		return bShowLineCheck = !bShowLineCheck, 1;
	if (ParseCommandWord(Str, "SHOWPOINTCHECK"))
		return bShowPointCheck = !bShowPointCheck, 1;
	return 0;
}

void ULevel::CheckConnectionFailures()
{
	if (!IsOfflineBuild())
		NetDriverLink->CheckConnectionFailures(this);
}

INT ULevel::Listen(FString& Error)
{
	return IsOfflineBuild() ? 0 : NetDriverLink->ListenLevel(this, Error);
}

INT ULevel::CanAcceptConnection()
{
	if (NetDriverLink->HasServerConnection(NetDriver))
		return 0;
	ALevelInfo* Info = GetLevelInfo();
	// A pending travel URL means the map is about to change: the answer is then 2. Without a level
	// info it is 1.
	return Info && !Info->ServerTravelURL.IsEmpty() ? 2 : 1;
}

UBOOL ULevel::CanOpenChannel(UObject* Channel)
{
	INT Type = 0, Index = 0;
	bool bClient = false;
	if (!NetDriverLink->DescribeChannel(Channel, Type, Index, bClient))
		return 0;
	constexpr INT ControlType = 1, ActorType = 2, FileType = 3;
	// On a client, type 2 passes at any index. On a server, type 1 passes at index 0 but not at 3,
	// type 3 passes at any index, and type 2 is refused.
	if (bClient)
		return Type == ActorType;
	return (Type == ControlType && Index == 0) || Type == FileType;
}

UBOOL ULevel::CanSendFile(UObject* Connection, INT PackageIndex)
{
	(void)Connection;
	(void)PackageIndex;
	return !NetDriverLink->HasServerConnection(NetDriver);
}

void ULevel::CreateConnectionPackageMap(UObject* Connection, const TCHAR* Text)
{
	// The package map comes with networking; the text is kept, cut to
	// fit and always ended.
	(void)Connection;
	if (IsOfflineBuild())
		return;
	// The buffer has 256 characters and the loop stops at 255, leaving room for the terminator: a
	// 300-character text keeps its first 255, and a null text stores an empty string.
	INT i = 0;
	for (; Text && Text[i] && i < (INT)(sizeof(ConnectionText) / sizeof(ConnectionText[0])) - 1; i++)
		ConnectionText[i] = Text[i];
	ConnectionText[i] = 0;
}

UBOOL ULevel::IsServer()
{
	if (IsOfflineBuild())
	{
		if (ALevelInfo* Info = GetLevelInfo())
			Info->NetMode = ClientLink->HasClient() ? ALevelInfo::NM_ListenServer : ALevelInfo::NM_DedicatedServer;
		return 1;
	}
	// Network drivers come with networking: no level has a server
	// connection yet.
	return 1;
}

void ULevel::DetailChange(BYTE NewDetailMode)
{
	ALevelInfo* Info = GetLevelInfo();
	if (Info)
	{
		// The mode is stored before the event goes out, so script that handles it reads the new
		// value.
		Info->DetailMode = NewDetailMode;
		if (Info->Game)
			Info->Game->SendEvent(FName("DetailChange"), nullptr);
	}
	// Zero discards the detail each actor has cached. This happens even when there is no level
	// info.
	for (INT i = 0; i < Actors.Num; i++)
		if (Actors[i])
			Actors[i]->CachedDetail = 0;
}

void ULevel::StoreDateAndTime(ALevelInfo* Info)
{
	if (!Info)
		return;
	// The clock gives microseconds; the level info keeps milliseconds.
	INT Microsecond = 0;
	GetLocalTime(Info->Year, Info->Month, Info->DayOfWeek, Info->Day, Info->Hour, Info->Minute, Info->Second, Microsecond);
	// Integer division drops the remainder: 123,456 microseconds become 123 milliseconds.
	Info->Millisecond = Microsecond / 1000;
}

ULevel* ULevel::GetNotifyLevel()
{
	return IsOfflineBuild() ? nullptr : this;
}

void ULevel::ReceivedText(UObject* Connection, const TCHAR* Text)
{
	if (!IsOfflineBuild())
		NetDriverLink->LevelReceivedText(this, Connection, Text);
}

void ULevel::ReconfigureInterlacedTicks()
{
	// A negative start index is raised to 0 so that the loops never index before the list.
	const INT First = FirstDynamicActor > 0 ? FirstDynamicActor : 0;
	// First pass: only the low four bits count, and values below 2 are left alone. 0x34 becomes
	// 0x04 and loses its phase flag, while 0x31 is not touched.
	for (INT i = First; i < Actors.Num; i++)
		if (AActor* A = Actors[i])
			if ((A->InterlacedTick & 0x0f) >= 2)
			{
				A->InterlacedTick &= 0x0f;
				A->InterlacedTickFlags &= (BYTE)~AActor::bInterlacedPhaseSet;
			}
	// The counters restart between the passes, once every old phase is cleared; dealing phases
	// inside the first loop would mix new ones with old.
	AActor::ResetInterlacePhaseCounters();
	// Second pass, in list order: an actor whose phase flag is already set again by now is
	// skipped, so it is not configured twice.
	for (INT i = First; i < Actors.Num; i++)
		if (AActor* A = Actors[i])
			if ((A->InterlacedTick & 0x0f) >= 2 && !(A->InterlacedTickFlags & AActor::bInterlacedPhaseSet))
				A->ConfigureInterlacedTick();
}
