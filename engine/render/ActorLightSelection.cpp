/*
 * Chooses the lights for one actor's draw and passes them on as a linked list. DrawActorLit
 * decides whether the actor takes leaf lights, gathers candidates from the leaves it touches, and
 * has them merged with the lights remembered for that actor in the global memory cache. Light
 * records are fetched through LightRecordSource, which can be swapped. A score is stored in the
 * light's shared record and holds for one sphere only, so lights must be scored against the
 * current actor before anything sorts or compares them.
 */
#include "engine/render/ActorLightSelection.h"
#include "core/base/MemCache.h"
#include "engine/actor/Mover.h"
#include "engine/actor/RenderInfo.h"
#include "engine/mesh/MeshLink.h"
#include "engine/render/ActorDrawing.h"
#include "engine/render/LevelDrawContext.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/SceneNode.h"

#include <cmath>
#include <utility>

namespace
{
	FLightRecordSource LightsOwnRecords;

	// The id's kind byte of an actor's light cache.
	constexpr QWORD LIGHT_CACHE_KIND = 0x30;
	// Shorter ranges of the sorts are finished by moving the lowest score
	// to the end; the quick sort keeps this many pending ranges.
	constexpr INT SORT_SMALL_RANGE = 9;
	constexpr INT SORT_STACK_DEPTH = 32;
	// A direction shorter than this (squared) counts as none.
	constexpr FLOAT MIN_DIRECTION_SQUARED = 1e-7f;

	constexpr BYTE DT_Mesh = 2;

	// Sorts Items[0 .. Count-1] from the highest Score to the lowest: a
	// quick sort with an explicit stack whose pivot is the middle element
	// swapped to the front; the smaller part is sorted first and the
	// larger pushed, so the stack never holds more than log2(Count)
	// ranges. Short ranges move their lowest score (the first met among
	// equals) to their end until one element is left.
	template<class T, class FScore> void SortByScore(T* Items, INT Count, FScore Score)
	{
		struct FRange
		{
			INT Lo, Hi;
		};
		FRange Stack[SORT_STACK_DEPTH];
		INT Depth = 0;
		// With Count 0, Hi starts at -1, both loops are skipped and the empty stack ends the sort.
		INT Lo = 0, Hi = Count - 1;
		for (;;)
		{
			while (Hi - Lo + 1 >= SORT_SMALL_RANGE)
			{
				std::swap(Items[Lo], Items[Lo + (Hi - Lo) / 2]);
				const INT Pivot = Score(Items[Lo]);
				INT i = Lo, j = Hi + 1;
				for (;;)
				{
					// Both scans stop at scores equal to the pivot, so runs of equals still split.
					// The upward scan needs its bound; the downward one cannot pass Lo, where the
					// pivot itself stops it.
					do
						i++;
					while (i <= Hi && Score(Items[i]) > Pivot);
					do
						j--;
					while (Score(Items[j]) < Pivot);
					if (i >= j)
						break;
					std::swap(Items[i], Items[j]);
				}
				std::swap(Items[Lo], Items[j]);
				// [Lo, j-1] scores at least the pivot, [j+1, Hi] at most.
				FRange Smaller{Lo, j - 1}, Larger{j + 1, Hi};
				if (Smaller.Hi - Smaller.Lo > Larger.Hi - Larger.Lo)
					std::swap(Smaller, Larger);
				if (Depth < SORT_STACK_DEPTH)
					Stack[Depth++] = Larger;
				Lo = Smaller.Lo;
				Hi = Smaller.Hi;
			}
			for (INT End = Hi; End > Lo; End--)
			{
				INT Lowest = Lo;
				for (INT k = Lo + 1; k <= End; k++)
					if (Score(Items[k]) < Score(Items[Lowest]))
						Lowest = k;
				std::swap(Items[Lowest], Items[End]);
			}
			if (Depth == 0)
				return;
			Lo = Stack[Depth - 1].Lo;
			Hi = Stack[Depth - 1].Hi;
			Depth--;
		}
	}

	// Whether the slot's light is still the live object it named.
	bool SlotStillNamesItsLight(const FActorLightSlot& Slot)
	{
		// The index may by now belong to another object, so Slot.Light is dereferenced only after
		// the live object at that index proves to be the same pointer and class.
		UObject* Object = UObject::GetObjectAt(Slot.ObjectIndex);
		return Object && Object == (UObject*)Slot.Light && Object->Class == Slot.Class && !(Slot.Light->ActorFlags2 & AActor::bDeleted);
	}

	FLOAT DistanceSquared(const FVector& A, const FVector& B)
	{
		const FVector D = A - B;
		return D | D;
	}

	bool WithinReach(const FLightRenderInfo* Light, const FVector& Centre, FLOAT Radius)
	{
		// Spheres that just touch count as in reach. Radii 300 and 40 give a reach of 340,
		// compared as 115600 to avoid a square root.
		const FLOAT Reach = Light->Radius + Radius;
		return DistanceSquared(Light->Position, Centre) <= Reach * Reach;
	}
} // namespace

FLightRecordSource* LightRecordSource = &LightsOwnRecords;

FLightRenderInfo* FLightRecordSource::GetCurrent(AActor* Light)
{
	return GetCurrentLightRenderInfo(Light);
}

void SetLightRecordSource(FLightRecordSource* Source)
{
	LightRecordSource = Source ? Source : &LightsOwnRecords;
}

QWORD LightCacheId(AActor* Actor)
{
	// The kind fills the low byte and the object index the bits above it: index 5 gives 5 * 256 +
	// 0x30 = 1328. Going through DWORD keeps a negative index from spreading its sign over the
	// upper half.
	return LIGHT_CACHE_KIND + (Actor ? (QWORD)(DWORD)Actor->Index * 256 : 0);
}

void ScoreLight(FLightRenderInfo* Light, const FSphere& Sphere)
{
	AActor* Actor = Light->LightActor;
	const BYTE Effect = Actor ? Actor->LightEffect : 0;
	if (Effect == LIGHTEFFECT_Sunlight)
	{
		// Sunlight has no falloff, so distance and brightness play no part in its rank.
		Light->Score = SUNLIGHT_SCORE;
		return;
	}
	const FVector Centre(Sphere.X, Sphere.Y, Sphere.Z);
	if (Effect == LIGHTEFFECT_Spotlight || Effect == LIGHTEFFECT_StaticSpot)
	{
		FVector V = Centre - Light->Position;
		const FLOAT Squared = V | V;
		// A centre practically on the light leaves a zero vector, so Facing becomes 0 and the
		// spotlight scores 0.
		V = Squared < MIN_DIRECTION_SQUARED ? FVector(0.f, 0.f, 0.f) : V * (1.f / std::sqrt(Squared));
		const FLOAT Facing = V | Light->Direction;
		// A wider cone lowers the threshold: LightCone 64 gives Open 0.75, so Facing must exceed
		// 0.5625; LightCone 128 needs more than 0.25.
		const FLOAT Open = 1.f - (FLOAT)Actor->LightCone / 256.f;
		if (Facing <= 0.f || Facing <= Open * Open)
		{
			Light->Score = 0;
			return;
		}
	}
	const FLOAT Reach = Light->Radius + Sphere.W;
	// Falls from 1 at the light to 0 at the limit of reach and is negative beyond it. With reach
	// 400, distance 200 and brightness 64, Depth is 0.75 and the score 49152.
	const FLOAT Depth = 1.f - DistanceSquared(Light->Position, Centre) / (Reach * Reach);
	const FLOAT Brightness = Actor ? Actor->LightBrightness : 0.f;
	Light->Score = FloatToIntTruncate(std::floor(Depth * Brightness * 1024.f + 0.5f));
}

void SortLightsByScore(FLightRenderInfo** Lights, INT Count)
{
	SortByScore(Lights, Count, [](FLightRenderInfo* L) { return L->Score; });
}

void SortLightSlots(FLightSlotEntry* Slots, INT Count)
{
	SortByScore(Slots, Count, [](const FLightSlotEntry& S) { return S.Record->Score; });
}

INT CompareLightSlots(const FLightSlotEntry& A, const FLightSlotEntry& B)
{
	// Negative when A scores higher, which puts high scores first: 500 against 300 gives -200.
	return (INT)((DWORD)B.Record->Score - (DWORD)A.Record->Score);
}

AActor* FindAttachmentRoot(AActor* Actor)
{
	// A base chain that comes back on itself ends the walk.
	AActor* Slow = Actor;
	INT Steps = 0;
	while (Actor && (Actor->ActorFlags1 & AActor::bLightAsBase) && Actor->Base)
	{
		Actor = Actor->Base;
		if (++Steps % 2 == 0)
		{
			// Slow follows at half speed over links already walked, so its Base is set. On a loop
			// the two must meet, and the actor where they meet is returned.
			Slow = Slow->Base;
			if (Slow == Actor)
				break;
		}
	}
	return Actor;
}

INT CollectLightCandidates(UModel* Model, FActorRenderInfo* Info, FLightRenderInfo** Out, INT Max)
{
	AActor* A = Info->Actor;
	const FVector Centre(Info->BoundingSphere.X, Info->BoundingSphere.Y, Info->BoundingSphere.Z);
	const DWORD Flags = A->LightingFlags;
	INT Count = 0;
	for (INT Leaf : A->Leaves)
	{
		const bool Room = ForEachLeafLight(Model, Leaf, [&](AActor* Light) {
			if (Count >= Max)
				return false;
			FLightRenderInfo* Record = LightRecordSource->GetCurrent(Light);
			if (!Record)
				return true;
			if ((Light->LightingFlags & AActor::LIGHT_ClassBit) != (Flags & AActor::LIGHT_ClassBit))
				return true;
			// One channel bit in common is enough, but it must be set in both the light and the
			// actor.
			if (!(Light->LightingFlags & Flags & AActor::LIGHT_ChannelMask))
				return true;
			if (Light->LightEffect != LIGHTEFFECT_Sunlight && !WithinReach(Record, Centre, Info->BoundingSphere.W))
				return true;
			// A light can be listed in several of the actor's leaves; the repeat is found by its
			// record pointer.
			for (INT i = 0; i < Count; i++)
				if (Out[i] == Record)
					return true;
			Out[Count++] = Record;
			return true;
		});
		if (!Room || Count >= Max)
			break;
	}
	return Count;
}

FLightSetNode* SelectActorLights(FLevelSceneNode* Node, FActorRenderInfo* Info, const FSphere& Sphere, FLightRenderInfo** Candidates, INT Count)
{
	(void)Node;
	// The actor's cache item, locked while the selection runs; a lost item
	// (or no cache at all) starts with no slots.
	FActorLightCache Local;
	FActorLightCache* Cache = &Local;
	FCacheItem* Item = nullptr;
	if (GlobalMemCache.Initialized)
	{
		const QWORD Id = LightCacheId(Info->Actor);
		Cache = (FActorLightCache*)GlobalMemCache.Get(Id, Item, alignof(FActorLightCache));
		if (!Cache)
		{
			Cache = (FActorLightCache*)GlobalMemCache.Create(Id, Item, sizeof(FActorLightCache), alignof(FActorLightCache));
			if (Cache)
				*Cache = FActorLightCache();
		}
		if (!Cache)
		{
			Item = nullptr;
			Cache = &Local;
		}
	}
	// The count indexes the fixed slot arrays below, so one out of range discards the remembered
	// slots.
	if (Cache->SlotCount < 0 || Cache->SlotCount > LIGHT_CACHE_SLOTS)
		Cache->SlotCount = 0;

	// The slots that still light the actor, in their order.
	FLightSlotEntry Slots[LIGHT_CACHE_SLOTS];
	INT Used = 0;
	for (INT i = 0; i < Cache->SlotCount; i++)
	{
		const FActorLightSlot& Slot = Cache->Slots[i];
		if (!SlotStillNamesItsLight(Slot))
			continue;
		FLightRenderInfo* Record = LightRecordSource->GetCurrent(Slot.Light);
		if (!Record)
			continue;
		// The record may still carry the score from another actor's sphere. A remembered light
		// that still scores above zero stays even if it is not among the candidates.
		ScoreLight(Record, Sphere);
		if (Record->Score > 0)
			Slots[Used++] = FLightSlotEntry{Slot, Record};
	}

	for (INT i = 0; i < Count; i++)
		ScoreLight(Candidates[i], Sphere);
	// Strongest first, so free slots go to the best new lights.
	SortLightsByScore(Candidates, Count);

	for (INT i = 0; i < Count; i++)
	{
		FLightRenderInfo* Candidate = Candidates[i];
		if (Candidate->Score <= 0 || !Candidate->LightActor)
			continue;
		bool Held = false;
		for (INT s = 0; s < Used && !Held; s++)
			Held = Slots[s].Record == Candidate;
		if (Held)
			continue;
		INT Target = -1;
		// When full, the weakest slot gives way, and only to a strictly higher score, so ties keep
		// the remembered light. Against slots of 900, 400 and 650, a candidate of 500 replaces the
		// 400, while one of 400 replaces nothing.
		if (Used < LIGHT_CACHE_SLOTS)
			Target = Used++;
		else
			for (INT s = 0; s < Used; s++)
				if (Slots[s].Record->Score < Candidate->Score && (Target < 0 || Slots[s].Record->Score < Slots[Target].Record->Score))
					Target = s;
		if (Target < 0)
			continue;
		AActor* Light = Candidate->LightActor;
		Slots[Target] = FLightSlotEntry{FActorLightSlot{Light, Light->Index, Light->Class}, Candidate};
	}

	SortLightSlots(Slots, Used);

	FLightSetNode* List = nullptr;
	FMemStack& Stack = GetSceneMemStack();
	// Each node is put in front of the last, so the list runs from the weakest drawn light to the
	// strongest: 900, 600, 300 becomes 300, 600, 900.
	for (INT i = 0; i < Used && i < MAX_DRAWN_LIGHTS; i++)
	{
		FLightSetNode* Entry = (FLightSetNode*)Stack.PushBytes(sizeof(FLightSetNode), alignof(FLightSetNode));
		if (!Entry)
			break;
		Slots[i].Record->IntensityScale = 1.f;
		*Entry = FLightSetNode{Slots[i].Record, List};
		List = Entry;
	}

	// Slots past the drawing limit are remembered too. The write must come before Unlock, while
	// the item is still held; with the local fallback nothing outlives the call.
	for (INT i = 0; i < Used; i++)
		Cache->Slots[i] = Slots[i].Slot;
	Cache->SlotCount = Used;
	if (Item)
		Item->Unlock();
	return List;
}

void FLevelDrawContext::DrawActorLit(FActorRenderInfo* Info)
{
	AActor* A = Info->Actor;
	if (!A)
		return;
	if (SceneNode && SceneNode->Parent && (A->ActorFlags1 & AActor::bNotInChildViews))
		return;
	if (A->ActorFlags2 & AActor::bHidden)
		return;

	// The mesh pointer is tested before its type is asked for. The no-dynamic-light flag is read
	// from the attachment root, so a carrier switches it off for what is lit as part of it.
	const bool Lit = A->DrawType == DT_Mesh && A->Mesh && MeshLink->IsSkeletalMesh((UObject*)A->Mesh) &&
		!(FindAttachmentRoot(A)->ActorFlags2 & AActor::bNoDynamicLight) && (A->LightingFlags & AActor::LIGHT_AcceptsDynamic);
	bool LeafLights = Lit;
	if (LeafLights && (A->ActorFlags5 & AActor::bStaticMeshGroup))
	{
		AMover* Mover = Cast<AMover>(A);
		if (Mover && !(Mover->MoverFlags & AMover::bDynamicLightMover))
			LeafLights = false;
		if ((A->ActorFlags2 & AActor::bStatic) && !(A->LightingFlags & AActor::LIGHT_GroupLeafLights))
			LeafLights = false;
	}

	FLightSetNode* Lights = nullptr;
	if (LeafLights)
	{
		FLightRenderInfo* Candidates[MAX_LIGHT_CANDIDATES];
		const INT Count = CollectLightCandidates(Model, Info, Candidates, MAX_LIGHT_CANDIDATES);
		// Without candidates the selection is skipped, the remembered slots stay untouched, and
		// the actor is still drawn, with a null light set.
		if (Count > 0)
			Lights = SelectActorLights(SceneNode, Info, Info->BoundingSphere, Candidates, Count);
	}
	RenderActor(Info, SceneNode, Lights, RI);
}
