#pragma once

struct FActorRenderInfo;
struct FLightSetNode;
class FLevelSceneNode;
class FRenderInterface;

// The static-mesh drawing as the actor drawing reaches it: one static-mesh
// actor drawn from its recorded lists, and a static-mesh group's visible
// members. The static-mesh drawing (StaticMeshDraw.h) is the link unless
// another is installed; the base draws nothing.
class FStaticMeshDrawLink
{
public:
	virtual ~FStaticMeshDrawLink() = default;
	virtual void DrawStaticMeshActor(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI)
	{
		(void)Info;
		(void)Node;
		(void)Lights;
		(void)RI;
	}
	virtual void DrawStaticMeshGroup(FActorRenderInfo* Info, FLevelSceneNode* Node, FLightSetNode* Lights, FRenderInterface* RI)
	{
		(void)Info;
		(void)Node;
		(void)Lights;
		(void)RI;
	}
};

// The link as the actor drawing reaches it; never null.
extern FStaticMeshDrawLink* StaticMeshDrawLink;
// Installs a link; null puts the static-mesh drawing back.
void SetStaticMeshDrawLink(FStaticMeshDrawLink* Link);
