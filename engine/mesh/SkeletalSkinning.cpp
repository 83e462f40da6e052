// Skinned drawing: the hardware-skinning batches of a loaded skeletal mesh
// (built once, or read back from a replaying load stream), the per-frame
// skinning matrices and the skinned draw of an instance.
#include "core/files/LinearLoad.h"
#include "core/math/Coords.h"
#include "engine/actor/Actor.h"
#include "engine/actor/RenderInfo.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/CachedDisplayLists.h"
#include "engine/level/Level.h"
#include "engine/level/StoredArray.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"
#include "engine/render/LightRenderInfo.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "engine/render/SkinBatchBuilder.h"

namespace
{
	// A batch record in the load stream: the list offset, then the eight
	// bone bytes.
	constexpr INT STORED_BATCH_BYTES = 12;
	// The cut is made on the float weight, before rounding to a byte, so a weight of 0.002 passes
	// and is handed on as 0 (0.002 x 128 + 0.5 = 0.756, truncated).
	constexpr FLOAT MIN_SKIN_WEIGHT = 0.001f;
	constexpr INT MAX_SKIN_LIGHTS = 4;

	// The engine colour the console's ambient takes: red in the low byte.
	DWORD HalvedAmbient(const BYTE Bytes[4])
	{
		// Each byte is halved before it is shifted, so no bit spills into the neighbouring
		// channel: 255 becomes 127 and 1 becomes 0.
		return (DWORD)(Bytes[0] >> 1) | (DWORD)(Bytes[1] >> 1) << 8 | (DWORD)(Bytes[2] >> 1) << 16 | (DWORD)(Bytes[3] >> 1) << 24;
	}
}

bool USkeletalMesh::HasSkinBatches() const
{
	// Only the first LOD counts. The lists hold no chunk number of their own, so equal counts are
	// what makes list i belong to chunk i.
	return LodLevels.Num > 0 && SkinBatchLists.Num == LodLevels[0].Chunks.Num;
}

// Hands the builder the whole vertex array of LOD 0, so the face indices can be passed on without
// remapping, then the triangles of one chunk. SkinBatchLists[Index] must already exist, and the
// LOD's vertices and faces must not have been freed yet.
void USkeletalMesh::BuildChunkBatches(FSkinBatchBuilder& Builder, INT Index)
{
	FSkeletalMeshLOD& Lod = LodLevels[0];
	const INT VertexCount = Lod.Vertices.Num;
	Builder.SetVertexCount(VertexCount);
	const FVector Origin(0.f, 0.f, 0.f), Scale(1.f, 1.f, 1.f);
	for (INT v = 0; v < VertexCount; v++)
	{
		const FSkinnedVertex& V = Lod.Vertices[v];
		Builder.SetVertex(v, V, Origin, Scale, VertexScale);
		// Weights go over in 128ths, rounded to nearest: 1.0 gives 128 and 0.3 gives 38 (38.9
		// truncated). Influences with a negative bone index are left out.
		for (INT k = 0; k < 4; k++)
			if (V.Weights[k] >= MIN_SKIN_WEIGHT && V.Bones[k] >= 0)
				Builder.AddBoneWeight(v, (BYTE)FloatToIntTruncate(V.Weights[k] * 128.f + 0.5f), (BYTE)V.Bones[k]);
	}

	// The chunk's faces start after the triangles of the chunks before it
	// (FirstIndex, 16 bits, would wrap past 65,535 indices).
	SQWORD First = 0;
	for (INT c = 0; c < Index; c++)
		First += Lod.Chunks[c].TriangleCount;
	TArray<_WORD> Indices;
	const INT Triangles = Lod.Chunks[Index].TriangleCount;
	Indices.Reserve(Triangles * 3);
	for (INT t = 0; t < Triangles; t++)
	{
		// Running past the stored faces ends the chunk, while a face naming a vertex outside the
		// array is dropped alone. Indices therefore holds whole triples but may hold fewer than
		// TriangleCount of them, which is why the count passed on is taken from Indices.
		const SQWORD Face = First + t;
		if (Face >= Lod.Faces.Num)
			break;
		const FSkinFace& F = Lod.Faces[(INT)Face];
		if (F.Index[0] >= VertexCount || F.Index[1] >= VertexCount || F.Index[2] >= VertexCount)
			continue;
		for (INT k = 0; k < 3; k++)
			Indices.AddItem(F.Index[k]);
	}
	Builder.AddTriangles(Indices.Num / 3, Indices.GetData());
	SkinBatchLists[Index].Empty();
	Builder.BuildBatches(SkinBatchLists[Index]);
	Builder.ClearVertices();
}

// A batch record as STORED_BATCH_BYTES describes it.
static FArchive& operator<<(FArchive& Ar, FSkinBatchRecord& Record)
{
	Ar << Record.ListOffset;
	for (BYTE& Bone : Record.Bones)
		Ar << Bone;
	return Ar;
}

// LoadSkinBatchLists reads the same sequence, a count and then one stored array per chunk, so the
// two must change together.
void USkeletalMesh::SaveSkinBatchLists(FArchive& Writer)
{
	INT Count = SkinBatchLists.Num;
	Writer << Count;
	for (INT i = 0; i < SkinBatchLists.Num; i++)
		SerializeStoredArray(Writer, SkinBatchLists[i], STORED_BATCH_BYTES);
}

void USkeletalMesh::LoadSkinBatchLists(FArchive& Reader)
{
	INT Count = 0;
	Reader << Count;
	SkinBatchLists.Empty();
	// The count is checked before it sizes the reserve, so a damaged stream leaves the mesh
	// without lists instead of asking for a huge allocation.
	if (Reader.IsError || Count < 0 || Reader.RejectCount(Count, 1))
		return;
	SkinBatchLists.Reserve(Count);
	for (INT i = 0; i < Count && !Reader.IsError; i++)
	{
		SkinBatchLists.AddZeroed();
		SerializeStoredArray(Reader, SkinBatchLists[i], STORED_BATCH_BYTES);
	}
	// The draw takes list i for chunk i: lists that do not match the
	// chunks are not drawn from.
	if (Reader.IsError || !HasSkinBatches())
		SkinBatchLists.Empty();
}

// Empties the processor's geometry of every LOD, though batches exist for LOD 0 only. The chunk
// records stay, because HasSkinBatches counts them and DrawSkinned reads their BatchKey.
// BuildChunkBatches reads the vertices and faces emptied here, so it has to run first.
void USkeletalMesh::FreeCpuGeometry()
{
	for (INT l = 0; l < LodLevels.Num; l++)
	{
		FSkeletalMeshLOD& Lod = LodLevels[l];
		for (FSkinVertexStream& Stream : Lod.Streams)
			Stream.Data.Reset();
		Lod.ExtraStream.Data.Reset();
		for (FRawIndexBuffer& Buffer : Lod.IndexBuffers)
			Buffer.Indices.Empty();
		Lod.Vertices.Empty();
		Lod.Faces.Empty();
		for (FSkeletalLODChunk& Chunk : Lod.Chunks)
			for (TArray<FSkinBatch>& List : Chunk.BatchLists)
				List.Empty();
	}
}

void USkeletalMesh::PrepareSkinBatches()
{
	SkinBatchLists.Empty();
	if (LodLevels.Num == 0)
		return;
	// A replay reads ready lists in place of building them. The geometry is freed afterwards even
	// if the read gave no lists; with neither a replay nor a builder the function returns early
	// and keeps it.
	if (LinearLoadReplay)
	{
		if (FArchive* Reader = CachedDisplayLists->GetStreamReader())
			LoadSkinBatchLists(*Reader);
	}
	else if (FSkinBatchBuilder* Builder = CachedDisplayLists->GetSkinBatchBuilder())
	{
		const INT Chunks = LodLevels[0].Chunks.Num;
		SkinBatchLists.Reserve(Chunks);
		for (INT i = 0; i < Chunks; i++)
			SkinBatchLists.AddZeroed();
		for (INT i = 0; i < Chunks; i++)
			BuildChunkBatches(*Builder, i);
		// Recording stores the lists just built, in the form the replay branch above reads back.
		if (LinearLoadRecord)
			if (FArchive* Writer = CachedDisplayLists->GetStreamWriter())
				SaveSkinBatchLists(*Writer);
	}
	else
		return;
	FreeCpuGeometry();
}

// Composes Q, then P, for row vectors: row r is the image of unit axis r and row 3 is the
// translation. S scales the vertex but not Q.Origin, which must already be in scaled units. With
// unit axes, P.Origin.X 10, Q.Origin.X -4 and S 2, a vertex at X 3 lands at 3 x 2 - 4 + 10 = 12.
void WriteSkinningMatrix(FMatrix& Out, const FCoords& P, const FCoords& Q, FLOAT S)
{
	const FLOAT QAxes[3][3] = {{Q.XAxis.X, Q.XAxis.Y, Q.XAxis.Z}, {Q.YAxis.X, Q.YAxis.Y, Q.YAxis.Z}, {Q.ZAxis.X, Q.ZAxis.Y, Q.ZAxis.Z}};
	for (INT r = 0; r < 3; r++)
	{
		const FVector C(QAxes[0][r], QAxes[1][r], QAxes[2][r]);
		Out.M[r][0] = S * (C | P.XAxis);
		Out.M[r][1] = S * (C | P.YAxis);
		Out.M[r][2] = S * (C | P.ZAxis);
		Out.M[r][3] = 0.f;
	}
	Out.M[3][0] = P.Origin.X + (P.XAxis | Q.Origin);
	Out.M[3][1] = P.Origin.Y + (P.YAxis | Q.Origin);
	Out.M[3][2] = P.Origin.Z + (P.ZAxis | Q.Origin);
	Out.M[3][3] = 1.f;
}

void USkeletalMeshInstance::BuildSkinningMatrices(USkeletalMesh* M)
{
	const INT N = CachedPose.Num;
	// The array is rebuilt only when the bone count changes; the loop below overwrites every entry
	// on each call. A bone past the mesh's inverse reference frames uses a default FCoords.
	if (SkinMatrices.Num != N)
	{
		SkinMatrices.Empty();
		SkinMatrices.Reserve(N);
		for (INT i = 0; i < N; i++)
			SkinMatrices.AddItem(IdentityMatrix);
	}
	const FLOAT S = M ? M->VertexScale : 1.f;
	for (INT i = 0; i < N; i++)
		WriteSkinningMatrix(SkinMatrices[i], CachedPose[i], M && i < M->RefBasesInverse.Num ? M->RefBasesInverse[i] : FCoords(), S);
}

void USkeletalMeshInstance::UpdateSkinningPose(AActor* Owner, FSceneNode* SceneNode)
{
	// The pose is worked out once per frame. Another draw in the same frame reuses the matrices,
	// so they follow the scene node of the first one. The stamp is written last, after the pose
	// and the matrices made from it.
	if ((SQWORD)SkinFrameStamp == (SQWORD)EngineFrameCounter)
		return;
	INT LodRequest = 0;
	UpdatePose(Owner, SceneNode, nullptr, 0, &LodRequest, 0, nullptr);
	BuildSkinningMatrices(SkeletalMesh());
	SkinFrameStamp = EngineFrameCounter;
}

void USkeletalMeshInstance::Render(FActorRenderInfo* RenderInfo, FSceneNode* SceneNode, FLightSetNode* Lights, FRenderInterface* RI)
{
	DrawSkinned(RenderInfo, SceneNode, Lights, RI);
}

void USkeletalMeshInstance::DrawSkinned(FActorRenderInfo* RenderInfo, FSceneNode* SceneNode, FLightSetNode* Lights, FRenderInterface* RI)
{
	// The null tests stand before the ClientLink call because that call's argument already reads
	// SceneNode->Viewport.
	if (EngineFrameCounter < 2 || !SceneNode || !RI || !RenderInfo || ClientLink->SkipsSkeletalMeshes(SceneNode->Viewport))
		return;
	AActor* Owner = RenderInfo->Actor;
	USkeletalMesh* M = Owner ? Cast<USkeletalMesh>(Owner->Mesh) : nullptr;
	if (!M)
		return;
	UpdateSkinningPose(Owner, SceneNode);

	RI->SetTransform(TT_WorldIntoView, GetMeshToWorld());
	if (SceneOverlayFlag)
		RI->UseAdjustedProjection();
	RI->SetLighting(1, 0, 0, 0);
	RI->SetAmbientColor(HalvedAmbient(RenderInfo->AmbientColorBytes));
	// Lights are taken in list order and a fifth is ignored, so the order of the list decides
	// which ones count.
	INT Slot = 0;
	for (FLightSetNode* L = Lights; L && Slot < MAX_SKIN_LIGHTS; L = L->Next)
		RI->SetLights(Slot++, L->Light);

	// The lists are taken by chunk index: a mesh without one per chunk
	// draws no chunk.
	if (M->HasSkinBatches())
	{
		const FSkeletalMeshLOD& Lod = M->LodLevels[0];
		for (INT i = 0; i < Lod.Chunks.Num; i++)
		{
			const INT Key = Lod.Chunks[i].BatchKey;
			// The actor's own skin wins over the mesh's material for the same key. A chunk with
			// neither is skipped, and the chunks after it are still drawn.
			UMaterial* Material = Owner->GetSkin(Key);
			if (!Material && Key < M->MaterialList.Num)
				Material = M->MaterialList[Key];
			if (!Material)
				continue;
			RI->SetMaterial(Material);
			RI->DrawSkinnedBatch(M->SkinBatchLists[i], SkinMatrices);
		}
	}

	// Lights, lighting, projection and transform are shared renderer state, so whatever was set
	// above is put back here for the next draw.
	RI->ClearLights();
	RI->SetLighting(0, 0, 0, 0);
	if (SceneOverlayFlag)
		RI->UseRawProjection();
	RI->SetTransform(TT_ViewRestored, IdentityMatrix);
}
