/*
 * Answers questions about static meshes, static-mesh groups and mesh instances for callers that
 * hold only base pointers such as UObject* or AActor*. An override that takes an object casts it
 * to the concrete class and falls back to the base link, null, 0 or false when the cast fails. One
 * file-level object without data of its own serves all callers through GetStaticMeshLink.
 */
#include "engine/mesh/StaticMeshClasses.h"
#include "engine/mesh/MeshClasses.h"
#include "engine/actor/StaticMeshActors.h"
#include "engine/mesh/StaticMesh.h"
#include "engine/mesh/StaticMeshInstance.h"
#include "engine/render/StaticMeshGroupDraw.h"

namespace
{
	class FStaticMeshLink : public FMeshClassesLink
	{
	public:
		INT GetMaterialCount(UObject* Mesh) override
		{
			UStaticMesh* Static = Cast<UStaticMesh>(Mesh);
			return Static ? Static->Materials.Num : FMeshClassesLink::GetMaterialCount(Mesh);
		}
		UObject* GetMaterial(UObject* Mesh, INT Index) override
		{
			UStaticMesh* Static = Cast<UStaticMesh>(Mesh);
			if (!Static)
				return FMeshClassesLink::GetMaterial(Mesh, Index);
			// An index outside the list gives null and does not fall back to the base link.
			return Index >= 0 && Index < Static->Materials.Num ? (UObject*)Static->Materials[Index].Material : nullptr;
		}
		TArray<AActor*>* GetGroupMembers(AActor* Group) override
		{
			AStaticMeshGroup* G = Cast<AStaticMeshGroup>(Group);
			// The caller gets the group's own array, not a copy, so the pointer is good only as
			// long as the actor is.
			return G ? &G->Members : nullptr;
		}
		FBox* GetGroupBox(AActor* Group) override
		{
			AStaticMeshGroup* G = Cast<AStaticMeshGroup>(Group);
			return G ? &G->GroupBox : nullptr;
		}
		void UpdateGroupSectionLists(AActor* Group) override
		{
			AStaticMeshGroup* G = Cast<AStaticMeshGroup>(Group);
			if (G && !(G->GroupFlags & 1))
				BuildGroupMaterialIndex(G);
		}
		UClass* GetStaticMeshClass() override { return UStaticMesh::GetClassObject(); }
		DWORD GetCacheExclusion(UObject* Mesh) override
		{
			UStaticMesh* Static = Cast<UStaticMesh>(Mesh);
			return Static ? Static->OnlyForCollisionWord : 0;
		}
		INT GetInstanceSourceCount(void* Instance) override
		{
			// The pointer arrives untyped, so it must point to a UObject: the cast looks at the
			// object's class.
			UStaticMeshInstance* I = Instance ? Cast<UStaticMeshInstance>((UObject*)Instance) : nullptr;
			return I ? I->ColorStream.Elements.Num : 0;
		}
		void ReleaseStaticMeshSourceArrays() override
		{
			for (FObjectIterator It(UStaticMesh::GetClassObject()); It; ++It)
				((UStaticMesh*)*It)->ReleaseSourceArrays();
		}
		bool GetStaticMeshVertexData(UObject* Mesh, FStaticMeshVertexData& Out) override
		{
			UStaticMesh* Static = Cast<UStaticMesh>(Mesh);
			if (!Static)
				return false;
			// Out borrows the mesh's arrays: its pointers go stale once an array is resized or
			// emptied. When the result is false, Out has not been touched.
			Out.Positions = Static->PositionStream.Elements.GetData();
			Out.PositionCount = Static->PositionStream.Elements.Num;
			Out.Normals = Static->NormalStream.Elements.GetData();
			Out.NormalCount = Static->NormalStream.Elements.Num;
			Out.Colors = Static->ColorStream.Elements.GetData();
			Out.ColorCount = Static->ColorStream.Elements.Num;
			Out.BoxMin = Static->BoundingBox.Min;
			Out.BoxMax = Static->BoundingBox.Max;
			Out.BoxIsValid = Static->BoundingBox.IsValid;
			return true;
		}
	};
	FStaticMeshLink StaticMeshLink;
}

FMeshLink* GetStaticMeshLink()
{
	return &StaticMeshLink;
}
