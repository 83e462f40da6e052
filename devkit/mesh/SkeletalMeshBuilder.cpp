/*
 * Builds skeletal meshes and animation sets wholly from code, with values worked out from bone,
 * vertex and key numbers. BuildSkeletalMeshOf lays down the bones and the records that name them,
 * then has BuildLod fill each level; the box meshes take their bones from a given skeleton
 * instead. In every level the full vertices come first and PackVertices derives the byte streams
 * from them, so a vertex changed after packing would leave the streams stale. Mesh and animation
 * are tied together by bone names alone, which is why both use BoneName and why NameSkeletonBones
 * renames the two side by side.
 */
#include "devkit/mesh/SkeletalMeshBuilder.h"
#include "core/object/ObjectFlags.h"
#include "engine/mesh/AnimNotify.h"
#include "engine/mesh/ExtendedSkeletalMesh.h"
#include "engine/mesh/MeshAnimation.h"
#include "engine/mesh/SkeletalMesh.h"

#include <cstring>

namespace
{
	// Index 2 gives "Bone2" in meshes and animations alike; a second copy of this pattern
	// elsewhere could drift and break the match.
	FName BoneName(INT i) { return FName(*FString::Printf("Bone%d", i)); }

	// Packs the vertex positions into Data under a layout of Stride bytes:
	// position at 0, normal at 12, then whatever the offsets say.
	void PackVertices(FMeshVertexData& Data, const TArray<FSkinnedVertex>& Vertices, INT Stride, bool WithColor)
	{
		// A field not set below keeps what Reset left in it, such as ColorOffset when WithColor is
		// false.
		Data.Reset();
		Data.NumVertices = Vertices.Num;
		Data.Stride = Stride;
		Data.PositionOffset = 0;
		Data.NormalOffset = 12;
		// One float weight at 24, one bone byte at 28 and one UV pair at 32 end at byte 40, so
		// Stride must be at least 40.
		Data.WeightOffset = 24;
		Data.BoneOffset = 28;
		Data.UVOffsets[0] = 32;
		// The colour takes the last four bytes: offset 40 for a stride of 44, 44 for 48. A stride
		// below 44 would put it over the UV pair.
		if (WithColor)
			Data.ColorOffset = Stride - 4;
		Data.Data.Add(Vertices.Num * Stride);
		// Bytes the loop does not write, such as the three after the bone index and everything
		// from 40 on, stay zero through this.
		std::memset(Data.Data.GetData(), 0, (size_t)Data.Data.Num);
		for (INT i = 0; i < Vertices.Num; i++)
		{
			BYTE* V = Data.Data.GetData() + i * Stride;
			std::memcpy(V, &Vertices[i].Position, 12);
			std::memcpy(V + 12, &Vertices[i].Normal, 12);
			// Just the first of the four influences is packed: a vertex split 0.75 to 0.25 stores
			// 0.75 and its first bone.
			std::memcpy(V + 24, &Vertices[i].Weights[0], 4);
			// The bone index must fit a byte, so 255 is the highest that survives.
			V[28] = (BYTE)Vertices[i].Bones[0];
			std::memcpy(V + 32, Vertices[i].UV[0], 8);
		}
	}

	// Fills one level in a fixed order: vertices, faces with the main index buffer, chunks, then
	// the packed streams, each step reading what the earlier ones stored.
	void BuildLod(FSkeletalMeshLOD& Lod, INT Bones, INT Count, INT Level, FLOAT RowHeight, FLOAT TubeSide)
	{
		const INT Row = 4;
		// Whole rows only, and at least two of them, since one row makes no triangle: 27 becomes
		// 24, and 6 becomes 8.
		Count = Count < Row * 2 ? Row * 2 : Count - Count % Row;
		Lod.Vertices.Reserve(Count);
		for (INT i = 0; i < Count; i++)
		{
			FSkinnedVertex* V = new (Lod.Vertices.AddNew()) FSkinnedVertex();
			const INT X = i % Row, Z = i / Row;
			// Level shifts the grid along X so that the levels differ. Vertex 5 of level 1 has X =
			// 1 and Z = 1 and lands at (11, 2.5, 12) with rows 12 apart.
			V->Position = FVector(10.f * X + Level, 0.5f * i, RowHeight * Z);
			V->Normal = FVector(0.f, -1.f, 0.f);
			if (TubeSide > 0.f)
			{
				// The row's four columns go round three sides of a square
				// about the Z axis, each with its corner's outward normal.
				const FLOAT H = 0.5f * TubeSide;
				// A side of 8 gives corners at plus and minus 4. Faces join a column only to the
				// next one, so the side between the last column and the first stays open.
				const FLOAT Corner[4][2] = {{-H, -H}, {H, -H}, {H, H}, {-H, H}};
				V->Position = FVector(Corner[X][0], Corner[X][1], RowHeight * Z);
				V->Normal = FVector(Corner[X][0], Corner[X][1], 0.f).NormalOrZero();
			}
			// Spreads the rows evenly over the bones: 6 rows on 4 bones give 0, 0, 1, 2, 2, 3. Z
			// is below the row count, so the result stays below Bones.
			const INT Bone = (Z * Bones) / (Count / Row);
			V->Bones[0] = Bone;
			// The two weights sum to 1. The last bone has no next one to share with, so it takes
			// the whole weight and the second slot becomes -1.
			V->Weights[0] = Bone + 1 < Bones ? 0.75f : 1.f;
			V->Bones[1] = Bone + 1 < Bones ? Bone + 1 : -1;
			V->Weights[1] = Bone + 1 < Bones ? 0.25f : 0.f;
			V->Bones[2] = V->Bones[3] = -1;
			V->VertexTag = i;
			for (INT s = 0; s < 4; s++)
			{
				// Adding s sets the four UV sets apart: the last column has U = 1 in set 0 and 3
				// in set 2.
				V->UV[s][0] = X / (FLOAT)(Row - 1) + s;
				V->UV[s][1] = Z * 0.125f + s;
			}
			// The cast keeps the low byte, so the values wrap: vertex 40 gives 280, stored as 24.
			V->Color[0] = (BYTE)(i * 7);
			V->Color[1] = (BYTE)(i * 3);
			V->Color[2] = 200;
			V->Color[3] = 255;
		}
		// Two triangles a grid cell; the first chunk takes the first half.
		for (INT z = 0; z + 1 < Count / Row; z++)
			for (INT x = 0; x + 1 < Row; x++)
			{
				// A and B are neighbours in one row, C and D the two in the next row. The first
				// cell has 0, 1, 4, 5 and gives triangles 0, 4, 1 and 1, 4, 5.
				const _WORD A = (_WORD)(z * Row + x), B = (_WORD)(A + 1), C = (_WORD)(A + Row), D = (_WORD)(C + 1);
				const _WORD Tris[2][3] = {{A, C, B}, {B, C, D}};
				for (const auto& T : Tris)
				{
					FSkinFace* F = new (Lod.Faces.AddNew()) FSkinFace();
					for (INT k = 0; k < 3; k++)
					{
						F->Index[k] = T[k];
						Lod.IndexBuffers[0].Indices.AddItem(T[k]);
					}
					// The face is already counted here, so Num - 1 is its own index.
					F->Extra = (_WORD)(Lod.Faces.Num - 1);
				}
			}
		for (INT c = 0; c < 2; c++)
		{
			FSkeletalLODChunk* Chunk = new (Lod.Chunks.AddNew()) FSkeletalLODChunk();
			Chunk->BatchKey = (_WORD)c;
			// The second chunk takes the remainder, so the two counts add up to the face count: 24
			// vertices make 30 faces, 15 in each.
			Chunk->TriangleCount = (_WORD)(c == 0 ? Lod.Faces.Num / 2 : Lod.Faces.Num - Lod.Faces.Num / 2);
			// Chunk 0 uses batch list 1 and chunk 1 uses list 2; the words start at 0x1000 and
			// 0x2000, so the two batches cannot be mistaken for each other.
			FSkinBatch* Batch = new (Chunk->BatchLists[c + 1].AddNew()) FSkinBatch();
			for (INT w = 0; w < 4; w++)
				Batch->Words[w] = 0x1000u * (c + 1) + w;
			for (INT b = 0; b < 5; b++)
				Batch->Block.AddItem((BYTE)(b + c));
		}
		// Called once both chunks are in the list with their triangle counts; a chunk added after
		// this would not be covered.
		Lod.ComputeFirstIndices();
		// The strides are 40, 44 and 48, and only the last stream has a colour offset.
		for (INT s = 0; s < 3; s++)
			PackVertices(Lod.Streams[s].Data, Lod.Vertices, 40 + 4 * s, s == 2);
		PackVertices(Lod.ExtraStream.Data, Lod.Vertices, 44, true);
		for (INT w = 0; w < 4; w++)
			Lod.ExtraStream.ScaleWords[w] = 0x3F800000u + w;
		for (INT i = 0; i < Count && i < 6; i++)
			Lod.IndexBuffers[3].Indices.AddItem((_WORD)i);
	}
}

namespace
{
	// Shared by the plain and the extended builder. The new object is cast without a check, so
	// Class must be USkeletalMesh or derive from it. Returns null when the object cannot be
	// constructed.
	USkeletalMesh* BuildSkeletalMeshOf(
		UClass* Class, UObject* Outer, const TCHAR* Name, INT Bones, INT Lods, INT Vertices, FLOAT RowHeight = 12.f, FLOAT TubeSide = 0.f)
	{
		auto* Mesh = (USkeletalMesh*)UObject::ConstructObject(Class, Outer, FName(Name), OF_Importable);
		if (!Mesh)
			return nullptr;
		// At least one bone, because the attach alias below is bound to bone Bones - 1.
		Bones = Bones < 1 ? 1 : Bones;
		Mesh->Scale = FVector(1.f, 1.f, 1.f);
		for (INT i = 0; i < Bones; i++)
		{
			FSkeletonBone* B = new (Mesh->SkeletonBones.AddNew()) FSkeletonBone();
			B->Name = BoneName(i);
			B->Flags = 0x10u + i;
			// The root names itself as parent with 0, not -1; each other bone names the one before
			// it.
			B->ParentIndex = i == 0 ? 0 : i - 1;
			B->BoneInfo = 100 + i;
			B->Joint.Orientation = FQuat(0.f, 0.f, 0.f, 1.f);
			// Every bone after the root gets the same position, not one that grows with i.
			B->Joint.Position = i == 0 ? FVector(0.f, 0.f, 0.f) : FVector(0.f, 0.f, 12.f);
			// The added i sets the bones apart: bone 2 has length 14 and sizes 3, 4 and 5.
			B->Joint.Length = 12.f + i;
			B->Joint.SizeX = 1.f + i;
			B->Joint.SizeY = 2.f + i;
			B->Joint.SizeZ = 3.f + i;
			FBoneSphere* S = new (Mesh->BoneSpheres.AddNew()) FBoneSphere();
			// The sphere and the point pair refer to the bone by name, not index, which is why a
			// rename has to visit them too.
			S->BoneName = B->Name;
			S->Center = FVector(0.f, 0.f, 6.f);
			S->Radius = 4.f + i;
			S->GroupName = FName(i % 2 ? "Limb" : "Core");
			FBonePointPair* P = new (Mesh->BonePointPairs.AddNew()) FBonePointPair();
			P->BoneName = B->Name;
			P->PointA = FVector(0.f, 0.f, 0.f);
			P->PointB = FVector(0.f, 0.f, 12.f - i);
			P->GroupName = FName("Hit");
		}
		// The three attach lists run in parallel: one alias, its bone and its coordinates share an
		// index, so they must grow together.
		Mesh->AttachAliases.AddItem(FName("HandTag"));
		Mesh->AttachBoneNames.AddItem(BoneName(Bones - 1));
		Mesh->AttachCoords.AddItem(FCoords(FVector(1.f, 2.f, 3.f)));
		Mesh->SkeletonWord = 0x5151;
		Mesh->TrailingValue = 0x7171;
		Mesh->VertexScale = 1.f;
		Mesh->LodLevels.Reserve(Lods);
		// Each level asks for half the vertices of the one before: 24, 12, 6, the last of which
		// BuildLod raises to 8.
		for (INT l = 0; l < Lods; l++)
			BuildLod(*new (Mesh->LodLevels.AddNew()) FSkeletalMeshLOD(), Bones, Vertices >> l, l, RowHeight, TubeSide);
		// The bounds come from level 0 alone; without levels the box stays as constructed.
		FBox Box;
		if (Mesh->LodLevels.Num)
			for (INT i = 0; i < Mesh->LodLevels[0].Vertices.Num; i++)
				Box += Mesh->LodLevels[0].Vertices[i].Position;
		Mesh->BoundingBox = Box;
		return Mesh;
	}
}

// Without a Class the mesh is a plain USkeletalMesh; all the work is done in BuildSkeletalMeshOf.
USkeletalMesh* BuildSkeletalMesh(UObject* Outer, const TCHAR* Name, INT Bones, INT Lods, INT Vertices, UClass* Class, FLOAT RowHeight, FLOAT TubeSide)
{
	return BuildSkeletalMeshOf(Class ? Class : USkeletalMesh::GetClassObject(), Outer, Name, Bones, Lods, Vertices, RowHeight, TubeSide);
}

UExtendedSkeletalMesh* BuildBoneBoxMesh(UObject* Outer, const TCHAR* Name, const USkeletalMesh* Skeleton, INT Bone, const FVector& Min, const FVector& Max)
{
	// A local is enough, since the boxes are read only during the call.
	const FBoneBox Box{Bone, Min, Max};
	return BuildBoneBoxesMesh(Outer, Name, Skeleton, &Box, 1);
}

UExtendedSkeletalMesh* BuildBoneBoxesMesh(UObject* Outer, const TCHAR* Name, const USkeletalMesh* Skeleton, const FBoneBox* Boxes, INT Count)
{
	if (!Skeleton || Count < 1)
		return nullptr;
	// Every bone index is checked before the object is constructed, so a bad box leaves no
	// half-built mesh in Outer.
	for (INT b = 0; b < Count; b++)
		if (Boxes[b].Bone < 0 || Boxes[b].Bone >= Skeleton->SkeletonBones.Num)
			return nullptr;
	auto* Mesh = (UExtendedSkeletalMesh*)UObject::ConstructObject(UExtendedSkeletalMesh::GetClassObject(), Outer, FName(Name), OF_Importable);
	if (!Mesh)
		return nullptr;
	Mesh->Scale = FVector(1.f, 1.f, 1.f);
	Mesh->VertexScale = 1.f;
	// Only the bones are copied; the skeleton's spheres, point pairs and attach lists are not.
	Mesh->SkeletonBones = Skeleton->SkeletonBones;
	// Lod refers into LodLevels, so no further level may be added while it is in use: the array
	// could move.
	FSkeletalMeshLOD& Lod = *new (Mesh->LodLevels.AddNew()) FSkeletalMeshLOD();
	// Each side: its normal axis and direction, and the two axes across it.
	const struct
	{
		INT Axis;
		FLOAT Sign;
	} Sides[6] = {{0, -1.f}, {0, 1.f}, {1, -1.f}, {1, 1.f}, {2, -1.f}, {2, 1.f}};
	FBox Bounds;
	for (INT b = 0; b < Count; b++)
	{
		const FVector& Min = Boxes[b].Min;
		const FVector& Max = Boxes[b].Max;
		const INT Bone = Boxes[b].Bone;
		Bounds += Min;
		Bounds += Max;
		const FLOAT Lo[3] = {Min.X, Min.Y, Min.Z}, Hi[3] = {Max.X, Max.Y, Max.Z};
		for (const auto& Side : Sides)
		{
			// Taking the axes in cyclic order (axis 1 gives U = 2, V = 0) makes U cross V point
			// along the positive axis on every side, so the sign alone decides the winding below.
			const INT U = (Side.Axis + 1) % 3, V = (Side.Axis + 2) % 3;
			// Sides share no vertices, because each needs its own normal and UVs: a box takes 24
			// vertices and 36 indices.
			const INT First = Lod.Vertices.Num;
			for (INT c = 0; c < 4; c++)
			{
				// The bits of c pick the corner: 0 to 3 give (0,0), (1,0), (0,1) and (1,1) along U
				// and V.
				const INT Cu = c & 1, Cv = c >> 1;
				FLOAT P[3], N[3] = {0.f, 0.f, 0.f};
				P[Side.Axis] = Side.Sign < 0.f ? Lo[Side.Axis] : Hi[Side.Axis];
				P[U] = Cu ? Hi[U] : Lo[U];
				P[V] = Cv ? Hi[V] : Lo[V];
				N[Side.Axis] = Side.Sign;
				FSkinnedVertex* Vx = new (Lod.Vertices.AddNew()) FSkinnedVertex();
				Vx->Position = FVector(P[0], P[1], P[2]);
				Vx->Normal = FVector(N[0], N[1], N[2]);
				Vx->Bones[0] = Bone;
				Vx->Weights[0] = 1.f;
				Vx->Bones[1] = Vx->Bones[2] = Vx->Bones[3] = -1;
				Vx->UV[0][0] = (FLOAT)Cu;
				Vx->UV[0][1] = (FLOAT)Cv;
				for (BYTE& C : Vx->Color)
					C = 255;
			}
			// Wound so that the side faces along its normal.
			const _WORD A = (_WORD)First, B = (_WORD)(First + 1), C = (_WORD)(First + 2), D = (_WORD)(First + 3);
			const _WORD Tris[2][3] = {{A, C, B}, {B, C, D}};
			for (const auto& T : Tris)
			{
				FSkinFace* F = new (Lod.Faces.AddNew()) FSkinFace();
				const bool Flip = Side.Sign < 0.f;
				// Swapping the last two corners turns the triangle round. With First = 0 a
				// positive side gives 0, 2, 1 and 1, 2, 3, a negative one 0, 1, 2 and 1, 3, 2, so
				// for both the cross product of the edges points against the normal, as in
				// BuildLod's flat grid.
				const _WORD Order[3] = {T[0], Flip ? T[2] : T[1], Flip ? T[1] : T[2]};
				for (INT k = 0; k < 3; k++)
				{
					F->Index[k] = Order[k];
					Lod.IndexBuffers[0].Indices.AddItem(Order[k]);
				}
				F->Extra = (_WORD)(Lod.Faces.Num - 1);
			}
		}
	}
	FSkeletalLODChunk* Chunk = new (Lod.Chunks.AddNew()) FSkeletalLODChunk();
	Chunk->BatchKey = 0;
	// Set after the loop over the boxes, when the face count is final, and before
	// ComputeFirstIndices.
	Chunk->TriangleCount = (_WORD)Lod.Faces.Num;
	Lod.ComputeFirstIndices();
	for (INT s = 0; s < 3; s++)
		PackVertices(Lod.Streams[s].Data, Lod.Vertices, 40 + 4 * s, s == 2);
	PackVertices(Lod.ExtraStream.Data, Lod.Vertices, 44, true);
	for (INT w = 0; w < 4; w++)
		Lod.ExtraStream.ScaleWords[w] = 0x3F800000u;
	Mesh->PairList.AddItem(FLodMeshPair{0, 0});
	Mesh->BoundingBox = Bounds;
	return Mesh;
}

UExtendedSkeletalMesh* BuildExtendedSkeletalMesh(UObject* Outer, const TCHAR* Name, INT Bones)
{
	// Eight vertices make two rows of four, the smallest grid BuildLod produces. The cast holds
	// because the extended class is the one passed in.
	auto* Mesh = (UExtendedSkeletalMesh*)BuildSkeletalMeshOf(UExtendedSkeletalMesh::GetClassObject(), Outer, Name, Bones, 1, 8);
	if (!Mesh)
		return nullptr;
	FExtendedAttachPoint* Head = new (Mesh->AttachPoints.AddNew()) FExtendedAttachPoint();
	Head->PointName = FName("HeadPoint");
	Head->HostSkinName = FName("HostSkin");
	Head->PointParam = 11;
	Head->bAttachToBone = 1;
	// With 3 bones the point sits on "Bone2", the end of the chain.
	Head->BoneName = BoneName(Bones - 1);
	Head->Rotation = FRotator(100, 200, 300);
	Head->Scale = FVector(0.f, 0.f, 0.f);
	Head->Offset = FVector(1.f, 2.f, 3.f);
	// bAttachToBone and BoneName are not set for this point, so they keep their constructed
	// values.
	FExtendedAttachPoint* Back = new (Mesh->AttachPoints.AddNew()) FExtendedAttachPoint();
	Back->PointName = FName("BackPoint");
	Back->HostSkinName = FName("NoSuchSkin");
	Back->PointParam = 22;
	Back->Rotation = FRotator(-1, -2, -3);
	Back->Scale = FVector(0.f, 0.f, 0.5f);
	Back->Offset = FVector(-4.f, -5.f, -6.f);
	FExtendedAttachMesh* Helmet = new (Mesh->AttachMeshes.AddNew()) FExtendedAttachMesh();
	Helmet->MeshKey = FName("Helmet");
	Helmet->SkinName = FName("HelmetSkin");
	Helmet->MeshParam = 33;
	Helmet->MeshName = FName("HelmetMesh");
	FExtendedAttachMesh* Pack = new (Mesh->AttachMeshes.AddNew()) FExtendedAttachMesh();
	Pack->MeshKey = FName("Pack");
	Pack->SkinName = FName("NoSuchSkin");
	Pack->MeshParam = 44;
	Pack->MeshName = FName("PackMesh");
	FExtendedAttachGroup* Kit = new (Mesh->AttachGroups.AddNew()) FExtendedAttachGroup();
	Kit->GroupName = FString("Kit");
	// These strings are the MeshKey values of the two attach meshes above, not the PointName of a
	// point.
	Kit->PointNames.AddItem(FString("Helmet"));
	Kit->PointNames.AddItem(FString("Pack"));
	new (Mesh->AttachGroups.AddNew()) FExtendedAttachGroup();
	return Mesh;
}

// Goes bone by bone and replaces the old name wherever a record holds it. As records are matched
// by name, a new name must not equal the current name of a later bone: naming bone 0 "Bone1" would
// let the next step rename bone 0's records again.
void NameSkeletonBones(USkeletalMesh* Mesh, UMeshAnimation* Anim, const TCHAR* const* Names, INT Count)
{
	for (INT i = 0; i < Count; i++)
	{
		const FName New(Names[i], FNAME_Add);
		if (Anim && i < Anim->AnimBoneRefs.Num)
			Anim->AnimBoneRefs[i].Name = New;
		// Skips rather than stops, since Anim may be given without a mesh or have more bones than
		// it.
		if (!Mesh || i >= Mesh->SkeletonBones.Num)
			continue;
		// Read before the bone is overwritten; the loops below need it to find the records.
		const FName Old = Mesh->SkeletonBones[i].Name;
		Mesh->SkeletonBones[i].Name = New;
		for (FBoneSphere& S : Mesh->BoneSpheres)
			if (S.BoneName == Old)
				S.BoneName = New;
		for (FBonePointPair& P : Mesh->BonePointPairs)
			if (P.BoneName == Old)
				P.BoneName = New;
		for (FName& Bone : Mesh->AttachBoneNames)
			if (Bone == Old)
				Bone = New;
	}
}

// Makes one sequence record and one motion record per sequence, at the same index in their lists.
// Names, when given, must hold at least Sequences entries.
UMeshAnimation* BuildMeshAnimation(UObject* Outer, const TCHAR* Name, INT Bones, INT Sequences, INT Keys, const TCHAR* const* Names)
{
	auto* Anim = (UMeshAnimation*)UObject::ConstructObject(UMeshAnimation::GetClassObject(), Outer, FName(Name), OF_Importable);
	if (!Anim)
		return nullptr;
	// Two keys at least, so that TrackLength, Keys - 1, is never zero.
	Keys = Keys < 2 ? 2 : Keys;
	Anim->AnimVersion = UMeshAnimation::CURRENT_ANIM_VERSION;
	for (INT b = 0; b < Bones; b++)
	{
		FAnimBoneRef* R = new (Anim->AnimBoneRefs.AddNew()) FAnimBoneRef();
		R->Name = BoneName(b);
		R->BoneFlags = 0x20u + b;
		// The root gets -1 here, unlike the mesh's root bone, whose ParentIndex is 0.
		R->BoneLink = b - 1;
	}
	static const INT CodecTypes[] = {1, 2, 3, 4, 10, 11};
	// Runs on across sequences instead of restarting: with 4 bones the first sequence gets types
	// 1, 2, 3, 4 and the second 10, 11, 1, 2. Fewer than six tracks in all leave some types out.
	INT NextCodec = 0;
	Anim->SequenceRecords.Reserve(Sequences);
	Anim->MotionRecords.Reserve(Sequences);
	for (INT s = 0; s < Sequences; s++)
	{
		FAnimSequenceRecord* S = new (Anim->SequenceRecords.AddNew()) FAnimSequenceRecord();
		if (Names)
			S->Name = FName(Names[s], FNAME_Add);
		else
			S->Name = s == 0 ? FName("Idle") : s == 1 ? FName("Walk")
													  : FName(*FString::Printf("Seq%d", s));
		S->Groups.AddItem(FName(s == 1 ? "MovingGroup" : "Still"));
		// The sequences lie end to end: with 5 keys they start at 0, 5 and 10.
		S->SeqStart = s * Keys;
		S->NumFrames = Keys;
		S->Rate = 15.f + s;
		S->SeqValueA = s;
		S->SeqValueB = 1500.f - s;
		S->SeqByte = 4;
		auto* Notify = (UAnimNotify*)UObject::ConstructObject(UAnimNotify_Script::GetClassObject(), Outer, FName(), OF_Importable);
		FAnimNotifyEntry* N = new (S->Notifys.AddNew()) FAnimNotifyEntry();
		N->Time = 0.25f;
		N->Notify = Notify;
		if (Notify)
			((UAnimNotify_Script*)Notify)->FunctionName = FName("Footstep");
		// This entry carries just a function name, while the one above goes through a notify
		// object.
		FAnimNotifyEntry* Named = new (S->Notifys.AddNew()) FAnimNotifyEntry();
		Named->Time = 0.75f;
		Named->Function = FName("Landed");

		FMotionRecord* M = new (Anim->MotionRecords.AddNew()) FMotionRecord();
		M->RootSpeed = FVector(s * 10.f, 0.f, 0.f);
		// Key times run from 0 to Keys - 1, so 5 keys span a length of 4.
		M->TrackLength = (FLOAT)(Keys - 1);
		M->StartBone = 0;
		M->ChunkVersion = FMotionRecord::CURRENT_CHUNK_VERSION;
		// Num is set first because ResizeStorage is given only the element size, not a count.
		M->Codecs.Num = Bones;
		M->Codecs.ResizeStorage(sizeof(FTrackCodec*));
		for (INT b = 0; b < Bones; b++)
		{
			M->TrackBones.AddItem(b);
			FAnimTrack* T = new (M->Tracks.AddNew()) FAnimTrack();
			T->Flags = (DWORD)b;
			for (INT k = 0; k < Keys; k++)
			{
				T->KeyRotations.AddItem(FQuat(0.f, 0.f, 0.1f * k, 1.f));
				T->KeyPositions.AddItem(FVector(0.f, 1.f * k, b == 0 ? 0.f : 12.f));
				T->KeyTimes.AddItem((FLOAT)k);
			}
			FTrackCodec*& Slot = M->Codecs[b];
			// The slot has been sized but not assigned, so it is cleared before CreateTrackCodec
			// takes it by reference.
			Slot = nullptr;
			const INT Type = CodecTypes[NextCodec++ % 6];
			CreateTrackCodec(Slot, Type);
			// Each case casts Slot to the class that belongs to its type number; the two must stay
			// paired with what CreateTrackCodec makes.
			switch (Type)
			{
			case 1: ((FConstantTrackCodec*)Slot)->Position = FVector(1.f, 2.f, 3.f); break;
			case 2:
			{
				auto* C = (FFloatKeyTrackCodec*)Slot;
				for (INT k = 0; k < Keys; k++)
				{
					*C->RotationKeys.AddNew() = FPackedFloatRotation{0.f, 0.f, 0.1f * k};
					*C->PositionKeys.AddNew() = FVector(0.f, 1.f * k, 0.f);
					*C->KeyTimes.AddNew() = (_WORD)k;
				}
				break;
			}
			case 3:
			{
				// The rotation value must fit 16 signed bits: 3000 * k does so up to key 10, which
				// gives 30000.
				auto* C = (FPackedKeyTrackCodec*)Slot;
				for (INT k = 0; k < Keys; k++)
				{
					*C->RotationKeys.AddNew() = FPackedShortRotation{0, 0, (SWORD)(3000 * k)};
					*C->PositionKeys.AddNew() = FVector(0.f, 1.f * k, 0.f);
					*C->KeyTimes.AddNew() = (_WORD)k;
				}
				break;
			}
			case 4:
			{
				auto* C = (FPackedRotationTrackCodec*)Slot;
				for (INT k = 0; k < Keys; k++)
				{
					*C->RotationKeys.AddNew() = FPackedShortRotation{(SWORD)(100 * k), 0, 0};
					*C->KeyTimes.AddNew() = (_WORD)k;
				}
				C->Position = FVector(0.f, 0.f, 12.f);
				break;
			}
			case 10:
			{
				// A header with one rotation, one position and no times.
				auto* C = (FByteTrackCodec*)Slot;
				// Four INTs fill the first 16 of the 48 bytes. The short written below has index
				// 14, so it lies at byte 28, past the header.
				const INT Header[4] = {16, 1, 1, 0};
				C->Bytes.Num = 48;
				C->Bytes.ResizeStorage(1);
				std::memset(C->Bytes.Data, 0, 48);
				std::memcpy(C->Bytes.Data, Header, sizeof(Header));
				((SWORD*)C->Bytes.Data)[8 + 6] = 32767;
				break;
			}
			case 11: ((FFullConstantTrackCodec*)Slot)->Rotation = FQuat(0.f, 0.f, 0.f, 1.f); break;
			default: break;
			}
		}
		M->RootMotionTrack.Flags = 1;
		// The root track holds a single key, equal to RootSpeed: (10, 0, 0) for the second
		// sequence.
		M->RootMotionTrack.KeyPositions.AddItem(M->RootSpeed);
	}
	FAnimNamedRecord* Extra = new (Anim->AnimExtras.AddNew()) FAnimNamedRecord();
	Extra->Name = FName("Idle");
	for (INT v = 0; v < 6; v++)
		Extra->Values[v] = 0x100u + v;
	return Anim;
}
