#pragma once
#include "core/math/Geometry.h"
#include "engine/actor/Lights.h"
#include "engine/level/Model.h"

class AActor;
class UClass;
class UModel;
class FLevelSceneNode;
struct FActorRenderInfo;
struct FLightRenderInfo;
struct FLightSetNode;

// Lights handed to one draw, candidates gathered for one actor, and the
// slots its cache keeps from frame to frame.
constexpr INT MAX_DRAWN_LIGHTS = 4;
constexpr INT MAX_LIGHT_CANDIDATES = 64;
constexpr INT LIGHT_CACHE_SLOTS = 8;

// The effect codes the light scoring tells apart: sunlight (directional,
// any distance) and the two cone lights.
constexpr BYTE LIGHTEFFECT_Sunlight = 19;
constexpr BYTE LIGHTEFFECT_Spotlight = 8;
constexpr BYTE LIGHTEFFECT_StaticSpot = 12;
// Sunlight's score: above every other light's.
constexpr INT SUNLIGHT_SCORE = 0x7FFFFFFE;

// Where the light records come from: the light's current record (null
// when it has none). The drawing asks the one installed here.
class FLightRecordSource
{
public:
	virtual ~FLightRecordSource() = default;
	virtual FLightRenderInfo* GetCurrent(AActor* Light);
};
extern FLightRecordSource* LightRecordSource;
// Installs a source; null puts back the lights' own records.
void SetLightRecordSource(FLightRecordSource* Source);

// One cached light of an actor: the light, its object index and its
// class, which together tell that the slot still names the same live
// light.
struct FActorLightSlot
{
	AActor* Light = nullptr;
	INT ObjectIndex = 0;
	UClass* Class = nullptr;
};

// The lights an actor was last lit with, kept in the memory cache under
// LightCacheId: eight slots and the count in use.
struct alignas(16) FActorLightCache
{
	FActorLightSlot Slots[LIGHT_CACHE_SLOTS];
	INT SlotCount = 0;
};

// A slot with the light's record, as the selection works on it.
struct FLightSlotEntry
{
	FActorLightSlot Slot;
	FLightRenderInfo* Record = nullptr;
};

// The memory-cache id of Actor's light cache: 0x30 + object index x 256
// (0x30 alone without an actor).
QWORD LightCacheId(AActor* Actor);

// Scores Light against the sphere and stores the score in the record:
// sunlight above all, a cone light outside its cone 0, otherwise how deep
// the sphere stands in the light's reach times its brightness (x 1024).
void ScoreLight(FLightRenderInfo* Light, const FSphere& Sphere);
// Highest score first; equal scores in no particular order.
void SortLightsByScore(FLightRenderInfo** Lights, INT Count);
void SortLightSlots(FLightSlotEntry* Slots, INT Count);
// b's score - a's (wrapping).
INT CompareLightSlots(const FLightSlotEntry& A, const FLightSlotEntry& B);

// The actor whose dynamic-light switch lights Actor: its base, followed
// while the actor is lit as its base and has one.
AActor* FindAttachmentRoot(AActor* Actor);

// The lights of Leaf's run in Model's light table, in order, up to the
// run's end (a null entry or the table's end); entries that are not
// lights are passed over. Calls Visit(light) for each while it answers
// true; answers false when Visit stopped the walk.
template<class F> bool ForEachLeafLight(UModel* Model, INT Leaf, F&& Visit)
{
	if (!Model || !Model->LeafList.IsValidIndex(Leaf))
		return true;
	// The leaf's first light in the model's light table; a loaded index
	// outside the table gives the leaf no lights.
	const INT First = Model->LeafList[Leaf].LeafValue1;
	if (First < 0)
		return true;
	for (INT i = First; i < Model->ActorRefs.Num && Model->ActorRefs[i]; i++)
	{
		UObject* Entry = Model->ActorRefs[i];
		if (!Entry->IsA(ALight::GetClassObject()))
			continue;
		if (!Visit((AActor*)Entry))
			return false;
	}
	return true;
}

// Up to Max candidate records of the lights of Info's leaves that may
// light it: same lighting class, a shared channel, within reach of its
// bounding sphere (sunlight at any distance), each once. Answers the count.
INT CollectLightCandidates(UModel* Model, FActorRenderInfo* Info, FLightRenderInfo** Out, INT Max);

// The lights Info is drawn with: the actor's cached slots kept while they
// still light it, the best candidates in the free slots or in place of
// weaker ones, and the best four of the slots as a list on the scene
// memory stack, the best last. Null when no light scores.
FLightSetNode* SelectActorLights(FLevelSceneNode* Node, FActorRenderInfo* Info, const FSphere& Sphere, FLightRenderInfo** Candidates, INT Count);
