// Hardware-skinning batches: triangles grouped so that each group needs at
// most the graphics engine's eight bone matrices.
#include "render_psp/PSPSkinBatches.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "engine/mesh/SkeletalLod.h"
#include "platform/ImageSection.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GeCommands.h"
#include "platform/graphics/GfxLists.h"
#include "render_psp/DisplayListCache.h"
#include "render_psp/GEFrame.h"

#include <cmath>
#include <cstring>

namespace
{
	ENGINE_IMAGE_DATA FPSPSkinBatchBuilder* SkinBatchBuilder = nullptr;

	constexpr INT TrianglesPrimitive = 3;

	SBYTE ByteOf(FLOAT Value)
	{
		// 1.0 becomes 127 and 0.5 becomes 63, as the fraction is cut off.
		return (SBYTE)FloatToIntTruncate(Value * 127.f);
	}

	// Bones of T not in Set (slot numbers by bone, -1 for none).
	INT NewBones(const FPSPSkinTriangle& T, const INT* Set)
	{
		// T.Bones holds no bone twice, so a missing bone is counted once even when all three
		// vertices use it.
		INT Count = 0;
		for (INT i = 0; i < T.BoneCount; i++)
			if (Set[T.Bones[i]] < 0)
				Count++;
		return Count;
	}
}

FPSPSkinBatchBuilder& GetPSPSkinBatchBuilder()
{
	if (!SkinBatchBuilder)
		SkinBatchBuilder = new (EC_EngineNew) FPSPSkinBatchBuilder();
	return *SkinBatchBuilder;
}

void FPSPSkinBatchBuilder::SetVertexCount(INT Count)
{
	if (Count < 0)
		Count = 0;
	if (Count < SkinVertex.Num)
		SkinVertex.Remove(Count, SkinVertex.Num - Count);
	while (SkinVertex.Num < Count)
		SkinVertex.AddItem(FPSPSkinVertex());
}

void FPSPSkinBatchBuilder::SetVertex(INT Index, const FSkinnedVertex& Source, const FVector& Origin, const FVector& Scale)
{
	if (Index < 0 || Index >= SkinVertex.Num)
		return;
	// The whole vertex is replaced, bone slots included, so SetVertex has to come before the
	// AddBoneWeight calls for the same index.
	FPSPSkinVertex V;
	const FVector P = Source.Position - Origin;
	// An axis with zero scale gives 0 instead of a division by zero; an offset of 10 at scale 4
	// gives 2.5.
	V.Position[0] = Scale.X != 0.f ? P.X / Scale.X : 0.f;
	V.Position[1] = Scale.Y != 0.f ? P.Y / Scale.Y : 0.f;
	V.Position[2] = Scale.Z != 0.f ? P.Z / Scale.Z : 0.f;
	const FLOAT Length = sqrtf(Source.Normal | Source.Normal);
	const FVector N = Length > 0.f ? Source.Normal * (1.f / Length) : FVector(0.f, 0.f, 0.f);
	V.Normal[0] = ByteOf(N.X);
	V.Normal[1] = ByteOf(N.Y);
	V.Normal[2] = ByteOf(N.Z);
	V.U = ByteOf(Source.UV[0][0]);
	V.V = ByteOf(Source.UV[0][1]);
	SkinVertex[Index] = V;
}

void FPSPSkinBatchBuilder::AddBoneWeight(INT Index, BYTE Weight, BYTE Bone)
{
	// Bone 254 is turned away because, once stored, it would read as an empty slot.
	if (Index < 0 || Index >= SkinVertex.Num || Bone == FPSPSkinVertex::EmptySlot)
		return;
	FPSPSkinVertex& V = SkinVertex[Index];
	for (INT Slot = 0; Slot < 4; Slot++)
		if (V.Bones[Slot] == FPSPSkinVertex::EmptySlot)
		{
			V.Bones[Slot] = Bone;
			V.Weights[Slot] = Weight;
			return;
		}
	// The first match is taken, not the lightest: weight 60 offered to 80, 50, 10, 90 replaces the
	// 50.
	for (INT Slot = 0; Slot < 4; Slot++)
		if (V.Weights[Slot] <= Weight)
		{
			V.Bones[Slot] = Bone;
			V.Weights[Slot] = Weight;
			return;
		}
}

void FPSPSkinBatchBuilder::AddTriangles(INT Count, const _WORD* Indices)
{
	for (INT t = 0; t < Count && Indices; t++)
	{
		const _WORD* I = Indices + 3 * t;
		if (I[0] >= SkinVertex.Num || I[1] >= SkinVertex.Num || I[2] >= SkinVertex.Num)
			continue;
		// The triangle takes copies of its vertices, so their positions and weights must be
		// complete by now; clearing the vertices afterwards does not affect it.
		FPSPSkinTriangle T;
		for (INT k = 0; k < 3; k++)
			T.Vertices[k] = SkinVertex[I[k]];
		SkinTriangle.AddItem(T);
	}
}

// Works in three steps: list each triangle's bones, gather triangles greedily into a batch, then
// record that batch's vertices and remove its triangles. The last two repeat until no triangle is
// left.
void FPSPSkinBatchBuilder::BuildBatches(TArray<FSkinBatchRecord>& Out, FPSPDisplayListCache* Cache)
{
	if (!Cache)
		Cache = GPSPDisplayListCache;
	// Each triangle's distinct bones in vertex then slot order; one that
	// names more than the engine's eight can never be drawn.
	INT Refused = 0;
	for (INT t = 0; t < SkinTriangle.Num;)
	{
		FPSPSkinTriangle& T = SkinTriangle[t];
		T.BoneCount = 0;
		T.Batched = 0;
		for (const FPSPSkinVertex& V : T.Vertices)
			for (INT Slot = 0; Slot < 4; Slot++)
			{
				const BYTE Bone = V.Bones[Slot];
				if (Bone == FPSPSkinVertex::EmptySlot)
					continue;
				bool Seen = false;
				for (INT i = 0; i < T.BoneCount; i++)
					Seen |= T.Bones[i] == Bone;
				// Three vertices of four slots give at most 12 bones, which is what T.Bones holds.
				if (!Seen)
					T.Bones[T.BoneCount++] = Bone;
			}
		if (T.BoneCount > PSP_SKIN_SLOTS)
		{
			Refused++;
			// Removal brings the next triangle to index t, so t does not advance here.
			SkinTriangle.Remove(t);
		}
		else
			t++;
	}
	if (Refused)
		GlobalLog->Logf("Skinned mesh: %d triangles name more than %d bones and are left out", Refused, PSP_SKIN_SLOTS);

	// Each pass makes one batch. The triangles left have at most eight bones, so the first pick
	// always fits and the loop is sure to end.
	while (SkinTriangle.Num > 0)
	{
		const INT n = SkinTriangle.Num;
		// Slots maps a bone to its matrix slot and SlotBones maps back; 256 entries cover every
		// value of a byte.
		INT Slots[256];
		for (INT& S : Slots)
			S = -1;
		INT SlotBones[PSP_SKIN_SLOTS] = {};
		INT UsedSlots = 0, Total = 0, Taken = 0;
		while (Total < PSP_SKIN_SLOTS + 1 && Taken < n)
		{
			INT Best = -1, BestNew = 0;
			for (INT t = 0; t < n; t++)
			{
				const FPSPSkinTriangle& T = SkinTriangle[t];
				if (T.Batched)
					continue;
				const INT New = NewBones(T, Slots);
				// The triangle that adds the fewest bones wins, and the earlier one on a tie.
				// Triangles whose bones are all loaded already cost nothing and go first.
				if (Best < 0 || New < BestNew)
					Best = t, BestNew = New;
			}
			if (Best < 0)
				break;
			Total += BestNew;
			// The best candidate adds the fewest bones, so if it does not fit, no other does. With
			// six slots used and three new bones the total is 9: the batch closes and the triangle
			// waits for a later pass.
			if (Total >= PSP_SKIN_SLOTS + 1)
				break;
			FPSPSkinTriangle& T = SkinTriangle[Best];
			T.Batched = 1;
			Taken++;
			for (INT i = 0; i < T.BoneCount; i++)
				if (Slots[T.Bones[i]] < 0)
				{
					SlotBones[UsedSlots] = T.Bones[i];
					Slots[T.Bones[i]] = UsedSlots++;
				}
		}

		FSkinBatchRecord Record;
		// Unused slots name bone 0; their matrices are loaded too, but the vertices give them zero
		// weight.
		for (INT k = 0; k < PSP_SKIN_SLOTS; k++)
			Record.Bones[k] = k < UsedSlots ? (BYTE)SlotBones[k] : 0;
		// Without a cache or a list the offset stays 0. The record is still appended, and
		// DrawBatches skips its call.
		const DWORD Offset = Cache ? Cache->BeginList() : 0;
		Record.ListOffset = Offset;
		if (Offset)
		{
			auto* Vertices = (FPSPGESkinVertex*)Cache->AllocGeometry((DWORD)Taken * 3 * sizeof(FPSPGESkinVertex));
			if (Vertices)
			{
				FPSPGESkinVertex* W = Vertices;
				for (const FPSPSkinTriangle& T : SkinTriangle)
				{
					if (!T.Batched)
						continue;
					for (const FPSPSkinVertex& V : T.Vertices)
					{
						// Clearing the vertex first leaves zero weight in each matrix slot its
						// bones do not use.
						memset(W, 0, sizeof(*W));
						// Weights move from the vertex's own slots to the batch's matrix slots: if
						// bone 17 has batch slot 3, its weight goes to Weights[3].
						for (INT Slot = 0; Slot < 4; Slot++)
							if (V.Bones[Slot] != FPSPSkinVertex::EmptySlot)
								W->Weights[Slots[V.Bones[Slot]]] = V.Weights[Slot];
						W->U = V.U;
						W->V = V.V;
						memcpy(W->Normal, V.Normal, 3);
						memcpy(W->Position, V.Position, sizeof(W->Position));
						W++;
					}
				}
				// Earlier batches' triangles are gone from the array, so exactly Taken triangles
				// carry the flag and the loop above has filled Taken * 3 vertices.
				Cache->RecordDraw(TrianglesPrimitive, PSP_VERTEX_SKINNED, Taken * 3, 0, PlatformAddr32(Vertices));
			}
			// The list is ended even when no geometry could be allocated. If ending it fails, the
			// offset is cleared so that it is never called.
			if (!Cache->EndList())
				Record.ListOffset = 0;
		}
		// Going backwards, a removal shifts only triangles that were already checked.
		for (INT t = n - 1; t >= 0; t--)
			if (SkinTriangle[t].Batched)
				SkinTriangle.Remove(t);
		if (Out.Num == Out.Max)
			Out.Reserve(Out.Num + 8);
		Out.AddItem(Record);
	}
	SkinTriangle.Empty();
}

void EmitGEBoneMatrix(INT Slot, const FMatrix& Matrix)
{
	// One offset word and twelve matrix words are taken together, so a matrix is written whole or
	// not at all. Slot 2 starts at element 24, and each row's fourth element is not sent.
	DWORD* Words = GETakeRawWords(13);
	if (!Words)
		return;
	*Words++ = GeWord(GE_CMD_BOFS, (DWORD)Slot * 12);
	for (INT Row = 0; Row < 4; Row++)
		for (INT Column = 0; Column < 3; Column++)
			*Words++ = GeWord(GE_CMD_BONE, GeFloat24(Matrix.M[Row][Column]));
}

void FPSPSkinBatchBuilder::DrawBatches(const TArray<FSkinBatchRecord>& Batches, const TArray<FMatrix>& BoneMatrices)
{
	// Records hold offsets, so the address to call is formed from the cache's base at each draw.
	const DWORD Base = GPSPDisplayListCache ? GPSPDisplayListCache->ListBase() : 0;
	for (const FSkinBatchRecord& Batch : Batches)
	{
		// The recorded list holds weights by slot but no matrices, so all eight must be loaded
		// before the call, in the slot order BuildBatches stored.
		for (INT k = 0; k < PSP_SKIN_SLOTS; k++)
		{
			const INT Bone = Batch.Bones[k];
			EmitGEBoneMatrix(k, Bone < BoneMatrices.Num ? BoneMatrices[Bone] : IdentityMatrix);
		}
		if (Base && Batch.ListOffset && GPSPDisplayListCache->HoldsList(Batch.ListOffset))
			PlatformGfxCallList(Base + Batch.ListOffset);
	}
}
