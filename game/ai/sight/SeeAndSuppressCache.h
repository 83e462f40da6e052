#pragma once
#include "core/containers/Map.h"
#include "core/math/Vector.h"
#include "engine/actor/GameClassBases.h"

class AActor;
class ALevelInfo;
class AjexPawn;
class ULevel;

// One see-or-suppress answer as the cache keeps it ("SeeAndSuppressRecord"
// of the script class): when it was computed (the viewer's level time),
// three packed bits and the two points.
struct FSeeAndSuppressRecord
{
	static constexpr DWORD bHasSeePoint = 1u << 0;
	// The answer was true without a see point: suppression only.
	static constexpr DWORD bCanSuppress = 1u << 1;
	static constexpr DWORD bCanSee = 1u << 2;

	FLOAT TimeStamp = 0.f;
	DWORD RecordFlags = 0;
	FVector SeePoint = FVector(0.f, 0.f, 0.f);
	FVector SuppressPoint = FVector(0.f, 0.f, 0.f);
};

// The outputs of a see-or-suppress question. A query that leaves its
// outputs untouched keeps what the caller put in.
struct FSeeOrSuppressAnswer
{
	// When seen: where to aim, 30 below the target's eyes.
	FVector SeePoint = FVector(0.f, 0.f, 0.f);
	UBOOL bCanSee = 0;
	// When only suppressible: where to fire.
	FVector SuppressPoint = FVector(0.f, 0.f, 0.f);
	// When neither: where the sight line was blocked.
	FVector BlockedPoint = FVector(0.f, 0.f, 0.f);

	void Clear() { *this = FSeeOrSuppressAnswer(); }
};

// The key of one question: viewer index, target index and posture side by
// side, so that no two questions share a record whatever the indices or
// the posture.
struct FSightRecordKey
{
	INT ViewerIndex = 0;
	INT TargetIndex = 0;
	INT Posture = 0;
	bool operator==(const FSightRecordKey& Other) const
	{
		return ViewerIndex == Other.ViewerIndex && TargetIndex == Other.TargetIndex && Posture == Other.Posture;
	}
};
inline DWORD GetTypeHash(const FSightRecordKey& Key)
{
	const QWORD Mixed = ((QWORD)(DWORD)Key.ViewerIndex << 32 | (DWORD)Key.TargetIndex) * 0x9E3779B97F4A7C15ull;
	return (DWORD)(Mixed >> 32) ^ (DWORD)Key.Posture * 0x85EBCA6Bu;
}

// The unordered pair of two navigation points: (A, B) and (B, A) are one
// key.
struct FNodePairKey
{
	const UObject* Low = nullptr;
	const UObject* High = nullptr;
	static FNodePairKey Of(const UObject* A, const UObject* B)
	{
		return A < B ? FNodePairKey{A, B} : FNodePairKey{B, A};
	}
	bool operator==(const FNodePairKey& Other) const { return Low == Other.Low && High == Other.High; }
};
inline DWORD GetTypeHash(const FNodePairKey& Key) { return GetTypeHash(Key.Low) * 31u ^ GetTypeHash(Key.High); }

// The maps live on the engine heap, like every container of the engine,
// so that a memory image restores them.
typedef TMap<FSightRecordKey, FSeeAndSuppressRecord> FSightRecordMap;
typedef TMap<FNodePairKey, INT> FNodeSightMap;

// The level's cache of sight and suppression answers ("SeeAndSuppressCache"
// of "jexBase"), which the game info holds (its script makes it and calls
// NativeInitialize). It keeps see-or-suppress answers for a viewer, a
// target and a posture for RecordLifetime seconds, node line-of-sight
// answers for the life of the level, and the tuning values of both
// computations. Nothing is ever removed; the destructor frees both maps.
class USeeAndSuppressCache : public UISeeAndSuppressCache
{
	DECLARE_CLASS(USeeAndSuppressCache, UISeeAndSuppressCache, UObject)
public:
#define NATIVE_MEMBER_FILE "game/ai/sight/SeeAndSuppressCacheMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	USeeAndSuppressCache();
	~USeeAndSuppressCache() override;

	// RecordLifetime 3.0, SuppressRange 1000, MinObstacleDistance 700,
	// CornerLeanOffset 150.
	void Initialize() override;

	// The cache of Level: its level info's game info's SeeAndSuppressCache
	// when it is of this class; else null (the level has none).
	static USeeAndSuppressCache* Find(ULevel* Level);

	// Whether the record of the question must be computed anew: no record
	// (bFound false, Record untouched), or one older than RecordLifetime
	// (bFound true, Record its copy). Without both pawns, or with one that
	// is not a game pawn, there is no key: "need new" with bFound false.
	UBOOL FindRecord(AActor* Viewer, AActor* Target, INT Posture, FSeeAndSuppressRecord& Record, UBOOL& bFound);
	// bExists: overwrites the stored record only; else inserts only when
	// the key holds none. Nothing without a key.
	void StoreRecord(AActor* Viewer, AActor* Target, INT Posture, const FSeeAndSuppressRecord& Record, UBOOL bExists);
	UBOOL FindNodeSight(const FNodePairKey& Pair, INT& Answer);
	void AddNodeSight(const FNodePairKey& Pair, INT Answer);

	// The cached question of two game pawns: Posture -1 resolves to 1 when
	// the viewer crouches, else 2. A fresh record answers from memory (the
	// see point rebuilt at the target's present place, BlockedPoint left
	// as passed); else the answer is computed from the viewer's location
	// and stored.
	UBOOL CanSeeOrSuppress(AjexPawn* Viewer, AjexPawn* Target, FSeeOrSuppressAnswer& Out, INT Posture);
	// The question as if the viewer stood at FromPoint, never cached: the
	// viewer's aiming eye at Posture above FromPoint.
	UBOOL SeeOrSuppressFromPoint(const FVector& FromPoint, AjexPawn* Viewer, AjexPawn* Target, FSeeOrSuppressAnswer& Out,
		INT Posture);
	// What seeing and suppressing mean, from the eye point Eye: one line
	// check to the target's eyes that pawns block; an obstacle is fired at
	// when it stands within SuppressRange of the target and farther than
	// MinObstacleDistance from the viewer (beside the target's corner,
	// over its cover, or at the obstacle).
	UBOOL TraceSeeOrSuppress(const FVector& Eye, AjexPawn* Viewer, AjexPawn* Target, FSeeOrSuppressAnswer& Out);
	// Whether navigation point A sees B for soldiers of Viewer's class:
	// one stored answer per unordered pair, kept for the level's life.
	UBOOL NodeLineOfSight(AjexPawn* Viewer, AActor* A, AActor* B);

	// Script natives.
	DECLARE_NATIVE(execAddToCache)
	DECLARE_NATIVE(execNeedNewRecord)
	DECLARE_NATIVE(execNativeInitialize)

private:
	static bool KeyOf(AActor* Viewer, AActor* Target, INT Posture, FSightRecordKey& Key);
};
