// The cache's records and node answers, its natives and the way a level
// finds it; the computations it caches are in SeeAndSuppressTrace.cpp.
#include "game/ai/sight/SeeAndSuppressCache.h"
#include "core/base/Memory.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/Level.h"
#include "game/ai/sight/SightPawns.h"
#include "game/glue/JexBaseNatives.h"
#include "net/service/JexBaseNames.h"

#include <cstring>

IMPLEMENT_CLASS(USeeAndSuppressCache, "jexBase", "SeeAndSuppressCache", CF_Transient)

#define NATIVE_MEMBER_CLASS USeeAndSuppressCache
#define NATIVE_MEMBER_NAME "SeeAndSuppressCache"
#define NATIVE_MEMBER_FILE "game/ai/sight/SeeAndSuppressCacheMembers.inc"
#include "core/object/NativeMemberRows.inc"

USeeAndSuppressCache::USeeAndSuppressCache()
{
	// Both maps are allocated with the engine's form of new, so they have to be released with
	// EngineDelete, as the destructor does.
	RecordMap = new (EC_EngineNew) FSightRecordMap();
	NodeSightMap = new (EC_EngineNew) FNodeSightMap();
}

USeeAndSuppressCache::~USeeAndSuppressCache()
{
	EngineDelete(RecordMap);
	EngineDelete(NodeSightMap);
	// The record and node functions test these pointers and treat a null map as one that holds
	// nothing.
	RecordMap = nullptr;
	NodeSightMap = nullptr;
}

// The constructor sets none of these values; the script's NativeInitialize call reaches them
// through here, so it should come before the first question.
void USeeAndSuppressCache::Initialize()
{
	RecordLifetime = 3.f;
	SuppressRange = 1000.f;
	MinObstacleDistance = 700.f;
	CornerLeanOffset = 150.f;
}

USeeAndSuppressCache* USeeAndSuppressCache::Find(ULevel* Level)
{
	ALevelInfo* Info = Level ? Level->GetLevelInfo() : nullptr;
	AGameInfo* Game = Info ? Cast<AGameInfo>(Info->Game) : nullptr;
	return Game ? Cast<USeeAndSuppressCache>(Game->SeeAndSuppressCache) : nullptr;
}

bool USeeAndSuppressCache::KeyOf(AActor* Viewer, AActor* Target, INT Posture, FSightRecordKey& Key)
{
	AjexPawn* V = AsSightPawn(Viewer);
	AjexPawn* T = AsSightPawn(Target);
	if (!V || !T)
		return false;
	// The pair is ordered: A looking at B and B looking at A are two records. Pawns are told apart
	// by CacheIndex alone, so two pawns with the same index would share their records.
	Key = FSightRecordKey{V->CacheIndex, T->CacheIndex, Posture};
	return true;
}

UBOOL USeeAndSuppressCache::FindRecord(AActor* Viewer, AActor* Target, INT Posture, FSeeAndSuppressRecord& Record, UBOOL& bFound)
{
	// Set before any return, so that the caller can rely on it even when there is no map or no
	// key.
	bFound = 0;
	FSightRecordKey Key;
	if (!RecordMap || !KeyOf(Viewer, Target, Posture, Key))
		return 1;
	const FSeeAndSuppressRecord* Stored = RecordMap->Find(Key);
	if (!Stored)
		return 1;
	Record = *Stored;
	bFound = 1;
	// The comparison is strict: with a lifetime of 3, a record stamped at 10 still serves at 13
	// and is stale just after. The viewer's level time is also what CanSeeOrSuppress stamps
	// records with, so both ends use one clock.
	return LevelTimeOf(Viewer) - Stored->TimeStamp > RecordLifetime;
}

void USeeAndSuppressCache::StoreRecord(AActor* Viewer, AActor* Target, INT Posture, const FSeeAndSuppressRecord& Record, UBOOL bExists)
{
	FSightRecordKey Key;
	if (!RecordMap || !KeyOf(Viewer, Target, Posture, Key))
		return;
	FSeeAndSuppressRecord* Stored = RecordMap->Find(Key);
	// CanSeeOrSuppress passes the bFound it got from FindRecord, so a stale record is overwritten
	// in place and a missing one is inserted.
	if (bExists)
	{
		if (Stored)
			*Stored = Record;
	}
	else if (!Stored)
		RecordMap->Set(Key, Record);
}

UBOOL USeeAndSuppressCache::FindNodeSight(const FNodePairKey& Pair, INT& Answer)
{
	// The return value says whether an answer is stored, not what it is: a stored 0 still returns
	// 1 and puts 0 in Answer. On a miss Answer is left alone.
	const INT* Stored = NodeSightMap ? NodeSightMap->Find(Pair) : nullptr;
	if (!Stored)
		return 0;
	Answer = *Stored;
	return 1;
}

void USeeAndSuppressCache::AddNodeSight(const FNodePairKey& Pair, INT Answer)
{
	// The first answer for a pair stands. Leaving here for a known pair also keeps NodeSightCount
	// in step with the pairs inserted.
	if (!NodeSightMap || NodeSightMap->Find(Pair))
		return;
	NodeSightMap->Set(Pair, Answer);
	NodeSightCount++;
}

UBOOL USeeAndSuppressCache::CanSeeOrSuppress(AjexPawn* Viewer, AjexPawn* Target, FSeeOrSuppressAnswer& Out, INT Posture)
{
	// Resolved before the key is built, so that -1 from a standing viewer and an explicit standing
	// posture share one record.
	if (Posture == -1)
		Posture = (Viewer->PawnFlags1 & APawn::bIsCrouched) ? AjexPawn::POSTURE_Crouched : AjexPawn::POSTURE_Standing;
	FSeeAndSuppressRecord Record;
	UBOOL bFound = 0;
	if (FindRecord(Viewer, Target, Posture, Record, bFound))
	{
		// A controller that moves its soldier's eyes (a gunner sees from
		// just ahead of his gun's muzzle) has its point looked from.
		const FVector Moved = Viewer->Controller ? Viewer->Controller->GetEyeLocationOverride() : FVector(0.f, 0.f, 0.f);
		// A zero vector means that the controller does not move the eyes. A moved eye is traced
		// from directly and Posture is not passed on, though the record is still stored under it.
		const UBOOL bResult = Moved != FVector(0.f, 0.f, 0.f) ? TraceSeeOrSuppress(Moved, Viewer, Target, Out)
															  : SeeOrSuppressFromPoint(Viewer->Location, Viewer, Target, Out, Posture);
		FSeeAndSuppressRecord Fresh;
		Fresh.TimeStamp = LevelTimeOf(Viewer);
		const bool bHasSeePoint = Out.SeePoint != FVector(0.f, 0.f, 0.f);
		// A seen target with a see point gives 1 | 4 = 5, and suppression alone gives 2. The last
		// line of this function turns either back into a true answer on a later hit.
		Fresh.RecordFlags = (bHasSeePoint ? FSeeAndSuppressRecord::bHasSeePoint : 0) |
			(!bHasSeePoint && bResult ? FSeeAndSuppressRecord::bCanSuppress : 0) |
			(Out.bCanSee ? FSeeAndSuppressRecord::bCanSee : 0);
		Fresh.SeePoint = Out.SeePoint;
		Fresh.SuppressPoint = Out.SuppressPoint;
		StoreRecord(Viewer, Target, Posture, Fresh, bFound);
		return bResult;
	}
	const bool bHasSeePoint = (Record.RecordFlags & FSeeAndSuppressRecord::bHasSeePoint) != 0;
	Out.bCanSee = (Record.RecordFlags & FSeeAndSuppressRecord::bCanSee) ? 1 : 0;
	// Only the flags of the stored see point matter here. The target may have moved since the
	// record was made, so the point is rebuilt from its present location, lowered from the eyes
	// when it is seen and at the bare location otherwise.
	if (!bHasSeePoint)
		Out.SeePoint = FVector(0.f, 0.f, 0.f);
	else if (Out.bCanSee)
		Out.SeePoint = Target->Location + FVector(0.f, 0.f, Target->EyeHeight - SeePointDrop);
	else
		Out.SeePoint = Target->Location;
	// Unlike the see point, this one is returned as stored, so it can be as old as RecordLifetime
	// allows.
	Out.SuppressPoint = Record.SuppressPoint;
	return bHasSeePoint || (Record.RecordFlags & FSeeAndSuppressRecord::bCanSuppress);
}

namespace
{
	// The record as the script lays it out: a time, one word of bits and
	// the two vectors, each on a 16-byte boundary.
	struct FScriptSightRecord
	{
		FLOAT TimeStamp;
		DWORD RecordFlags;
		// Fills the 4 + 4 bytes before it up to 16, where SeePoint starts; its 12 bytes and PadSee
		// then put SuppressPoint at 32, and the whole takes 48.
		FLOAT Pad[2];
		FScriptVector SeePoint;
		FLOAT PadSee;
		FScriptVector SuppressPoint;
		FLOAT PadSuppress;
	};
	static_assert(sizeof(FScriptSightRecord) == sizeof(FSeeAndSuppressRecord), "the script record and the native one agree");

	FSeeAndSuppressRecord FromScript(const FScriptSightRecord& In)
	{
		FSeeAndSuppressRecord Out;
		Out.TimeStamp = In.TimeStamp;
		// 7 is 1 | 2 | 4, the three flags that the native record defines; other bits in the
		// script's word are dropped.
		Out.RecordFlags = In.RecordFlags & 7u;
		Out.SeePoint = FVector(In.SeePoint.X, In.SeePoint.Y, In.SeePoint.Z);
		Out.SuppressPoint = FVector(In.SuppressPoint.X, In.SuppressPoint.Y, In.SuppressPoint.Z);
		return Out;
	}
	void ToScript(const FSeeAndSuppressRecord& In, FScriptSightRecord& Out)
	{
		Out.TimeStamp = In.TimeStamp;
		Out.RecordFlags = In.RecordFlags;
		WriteVector(&Out.SeePoint, In.SeePoint);
		WriteVector(&Out.SuppressPoint, In.SuppressPoint);
	}
}

// AddToCache (pawn Viewer, pawn Target, int Posture, SeeAndSuppressRecord
// Record, bool bReplace).
DWORD USeeAndSuppressCache::execAddToCache(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	AActor* Viewer = Cast<AActor>(Stack.ReadObjectParm());
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	const INT Posture = Stack.ReadIntParm();
	FScriptSightRecord Record = {};
	Stack.ReadStructParm(&Record, (INT)sizeof(Record));
	const UBOOL bReplace = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	((USeeAndSuppressCache*)Context)->StoreRecord(Viewer, Target, Posture, FromScript(Record), bReplace);
	return NR_NoValue;
}

// NeedNewRecord (pawn Viewer, pawn Target, int Posture, out
// SeeAndSuppressRecord Record, out bool bFound) -> bool.
DWORD USeeAndSuppressCache::execNeedNewRecord(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexBaseNames();
	AActor* Viewer = Cast<AActor>(Stack.ReadObjectParm());
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	const INT Posture = Stack.ReadIntParm();
	// The out variables have to be taken from the stack here, in declared order, although they are
	// written only after the lookup. Either address may be null and is tested before use.
	BYTE* RecordOut = ReadOutVariable(Stack, (INT)sizeof(FScriptSightRecord));
	BYTE* FoundOut = ReadOutVariable(Stack, (INT)sizeof(INT));
	Stack.SkipEndOfParms();
	FSeeAndSuppressRecord Record;
	UBOOL bFound = 0;
	const UBOOL bNeedNew = ((USeeAndSuppressCache*)Context)->FindRecord(Viewer, Target, Posture, Record, bFound);
	// A stale record is handed to script as well, since bFound is set for it; only a missing one
	// leaves the script's variable unchanged.
	if (RecordOut && bFound)
	{
		FScriptSightRecord Script;
		// Starts from the script's own bytes, because ToScript does not write the padding, which
		// therefore goes back unchanged. Copying through a local also asks nothing of the
		// alignment of RecordOut.
		std::memcpy(&Script, RecordOut, sizeof(Script));
		ToScript(Record, Script);
		std::memcpy(RecordOut, &Script, sizeof(Script));
	}
	if (FoundOut)
	{
		// Written as a whole INT of 0 or 1, the same size that was asked of ReadOutVariable.
		const INT Found = bFound ? 1 : 0;
		std::memcpy(FoundOut, &Found, sizeof(Found));
	}
	return PutBool(Result, bNeedNew != 0);
}

DWORD USeeAndSuppressCache::execNativeInitialize(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexBaseNames();
	Stack.SkipEndOfParms();
	((USeeAndSuppressCache*)Context)->Initialize();
	return NR_NoValue;
}

namespace
{
	// The table is passed on without a length, so the row of nulls has to stay last; new natives
	// go above it.
	FNativeRow SeeAndSuppressCacheNatives[] = {
		{"intUSeeAndSuppressCacheexecAddToCache", &USeeAndSuppressCache::execAddToCache, nullptr},
		{"intUSeeAndSuppressCacheexecNeedNewRecord", &USeeAndSuppressCache::execNeedNewRecord, nullptr},
		{"intUSeeAndSuppressCacheexecNativeInitialize", &USeeAndSuppressCache::execNativeInitialize, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForUSeeAndSuppressCache(const TCHAR* Key)
{
	return FindNativeRow(SeeAndSuppressCacheNatives, Key);
}
