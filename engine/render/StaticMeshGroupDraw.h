#pragma once
#include "core/base/Types.h"
#include "core/containers/Array.h"

struct FActorRenderInfo;
struct FBox;
struct FLightSetNode;
struct FLocalClipPlanes;
class AStaticMeshGroup;
class FLevelSceneNode;
class FRenderInterface;
class UMaterial;

// A static-mesh group drawn as its three recorded lists, then its members
// whose bounds cross the graphics engine's guard band drawn again for
// their sorted sections; in the special view member by member.
void DrawStaticMeshGroup(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI);

// Whether the box crosses one of the planes (it lies partly outside it)
// without lying wholly outside any of them.
bool BoxCrossesClipPlanes(const FLocalClipPlanes& Planes, const FBox& Box);

// The group's per-material indexes of its members' sections (every level
// of detail, the lowest first): runs of a material word, its entries
// (lod << 24 | (member + 1) << 16 | section, newest first) and a 0.
// Members at index 255 or above have no entry (their number would reach
// into the level-of-detail byte). Sets bit 0 of the group's flags.
void BuildGroupMaterialIndex(AStaticMeshGroup* Group);
void AddGroupMaterialEntry(UMaterial* Material, INT Member, INT Section, INT Lod, TArray<INT>& Index);
