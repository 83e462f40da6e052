#pragma once
#include "engine/mesh/MeshLink.h"

// The mesh link of the mesh bases and LOD meshes: the instance hand-out
// (UMesh::GetInstance) and the instance's animation step, the LOD-mesh
// class, a mesh's flag word (bit 1: skeletal) and a LOD mesh's material
// list. The static-mesh classes' link builds on it; the engine's class
// registration installs that one.
class FMeshClassesLink : public FMeshLink
{
public:
	bool IsSkeletalMesh(UObject* Mesh) override;
	UClass* GetLodMeshClass() override;
	UObject* GetInstance(UObject* Mesh, AActor* Owner) override;
	DWORD GetMeshFlags(UObject* Mesh) override;
	INT GetMaterialCount(UObject* Mesh) override;
	UObject* GetMaterial(UObject* Mesh, INT Index) override;
	void UpdateAnimation(UObject* Instance, FLOAT DeltaSeconds) override;
};
