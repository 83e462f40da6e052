#pragma once
#include "core/math/Matrix.h"

struct FActorRenderInfo;
struct FLightSetNode;
class AActor;
class FLevelSceneNode;
class FRenderInterface;
class UMaterial;
class UStaticMesh;

// Static-mesh actors drawn from the lists the display-list cache recorded
// for their meshes, instances and the actors themselves.

// Draws one static-mesh actor (the actor drawing's link answers with it).
void DrawStaticMeshActor(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI);

// What the group drawing shares. The material of section i: the actor's
// skin, else the mesh's, else the default material.
UMaterial* StaticMeshSectionMaterial(AActor* Actor, UStaticMesh* Mesh, INT Section);
// The list of section i: the lit instance's entry when the instance has
// one for it, else the section's own; 0 for none (or for one the loaded
// cache does not hold).
DWORD StaticMeshSectionList(AActor* Actor, UStaticMesh* Mesh, INT Section);
// The recorded positions' scale: 5 x the half diagonal of the mesh's box
// on each axis.
FMatrix StaticMeshPositionScale(const UStaticMesh* Mesh);
// The geometry the software clipper reads for section i: the lit
// instance's coloured vertices when the actor has one, else the mesh's,
// with the section's recorded indices, each found through the loaded
// cache's bases and wholly inside the cache (false for a section it does
// not hold, or with no cache loaded). The position scale is left to the
// caller.
struct FClippedStaticMesh;
bool StaticMeshClipGeometry(AActor* Actor, UStaticMesh* Mesh, INT Section, FClippedStaticMesh& Out);
// The drawing as the actor drawing's link.
class FStaticMeshDrawLink;
FStaticMeshDrawLink* GetStaticMeshDrawing();
// Whether the actor draws with its lit instance's lists in this view.
bool UsesLitInstance(AActor* Actor, FLevelSceneNode* Node);
