/*
 * Answers mesh queries by casting the plain object to the mesh class it needs and reading from
 * that. An object of another class gets a neutral answer: null, 0, false or no action.
 */
#include "engine/mesh/MeshClasses.h"
#include "engine/mesh/LodMesh.h"
#include "engine/render/Material.h"

bool FMeshClassesLink::IsSkeletalMesh(UObject* Mesh)
{
	return (GetMeshFlags(Mesh) & UMesh::MESH_Skeletal) != 0;
}

UClass* FMeshClassesLink::GetLodMeshClass()
{
	return ULodMesh::GetClassObject();
}

UObject* FMeshClassesLink::GetInstance(UObject* Mesh, AActor* Owner)
{
	UMesh* M = Cast<UMesh>(Mesh);
	return M ? M->GetInstance(Owner) : nullptr;
}

DWORD FMeshClassesLink::GetMeshFlags(UObject* Mesh)
{
	UMesh* M = Cast<UMesh>(Mesh);
	return M ? M->MeshFlags : 0;
}

INT FMeshClassesLink::GetMaterialCount(UObject* Mesh)
{
	ULodMesh* M = Cast<ULodMesh>(Mesh);
	return M ? M->MaterialList.Num : 0;
}

UObject* FMeshClassesLink::GetMaterial(UObject* Mesh, INT Index)
{
	ULodMesh* M = Cast<ULodMesh>(Mesh);
	// The range test comes before the list access, so an index of -1 or MaterialList.Num gives
	// null.
	return M && Index >= 0 && Index < M->MaterialList.Num ? (UObject*)M->MaterialList[Index] : nullptr;
}

void FMeshClassesLink::UpdateAnimation(UObject* Instance, FLOAT DeltaSeconds)
{
	if (UMeshInstance* I = Cast<UMeshInstance>(Instance))
		I->UpdateAnimation(DeltaSeconds);
}
