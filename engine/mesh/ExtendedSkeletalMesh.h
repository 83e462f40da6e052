#pragma once
#include "engine/mesh/AnimInfo.h"
#include "engine/mesh/MeshLink.h"
#include "engine/mesh/SkeletalMesh.h"
#include "engine/mesh/SkeletalMeshInstance.h"

// Stored forms of the attachment records (little-endian, names through the
// archive's name map). A point stored below licensee version 4 carries
// three more 4-byte values: dropped on load, written as zeros.
FArchive& operator<<(FArchive& Ar, FExtendedAttachPoint& P);
FArchive& operator<<(FArchive& Ar, FExtendedAttachMesh& M);
FArchive& operator<<(FArchive& Ar, FExtendedAttachGroup& G);
FArchive& operator<<(FArchive& Ar, FExtendedAttachment& A);

// Least bytes a stored record takes: a name or an object reference takes
// at least one, a string or an empty array one.
template<> struct TStoredElementBytes<FExtendedAttachPoint>
{
	static constexpr INT Value = 3 + 8 + 36;
};
template<> struct TStoredElementBytes<FExtendedAttachMesh>
{
	static constexpr INT Value = 3 + 4;
};
template<> struct TStoredElementBytes<FExtendedAttachGroup>
{
	static constexpr INT Value = 2;
};
template<> struct TStoredElementBytes<FExtendedAttachment>
{
	static constexpr INT Value = 1 + TStoredElementBytes<FExtendedAttachPoint>::Value + TStoredElementBytes<FExtendedAttachMesh>::Value + 8;
};

// Target becomes a record-by-record copy of Source (emptied, room for
// exactly Source's count); a list copied onto itself is left as it is.
void CopyExtendedAttachments(TArray<FExtendedAttachment>& Target, const TArray<FExtendedAttachment>& Source);

// A skeletal mesh that also says how other actors hang on it: named
// attachment points, attachable mesh definitions and groups of points.
//
// Stored form: the skeletal mesh's, then the three lists; at licensee
// versions 5 and below a legacy block follows, read and dropped (two
// arrays of arrays of 16-bit arrays, then an array of 12-byte records);
// nothing is written for it above 5. A damaged form sets the archive's
// error and leaves the three lists empty.
class UExtendedSkeletalMesh : public USkeletalMesh
{
	DECLARE_CLASS(UExtendedSkeletalMesh, USkeletalMesh, UObject)
public:
	TArray<FExtendedAttachPoint> AttachPoints;
	TArray<FExtendedAttachMesh> AttachMeshes;
	TArray<FExtendedAttachGroup> AttachGroups;
	static const FNativeMemberList MemberList;

	UExtendedSkeletalMesh() = default;
	~UExtendedSkeletalMesh() override;

	// UObject.
	UBOOL IsExtendedSkeletalMesh() override { return 1; }
	void Serialize(FArchive& Ar) override;
	// UMesh: every owner gets an extended instance.
	UClass* GetInstanceClass() override;
};

// The instance of an extended mesh: the actors attached to its owner
// through the extended natives, in the order they were attached. The list
// is never stored with the instance (its stored form is the skeletal
// instance's); saved games carry it in a UExtendedAnimInfo.
class UExtendedSkeletalMeshInstance : public USkeletalMeshInstance
{
	DECLARE_CLASS(UExtendedSkeletalMeshInstance, USkeletalMeshInstance, UObject)
public:
	TArray<FExtendedAttachment> ExtendedAttachments;
	static const FNativeMemberList MemberList;

	UExtendedSkeletalMeshInstance() = default;
	~UExtendedSkeletalMeshInstance() override;

	UBOOL IsExtendedSkeletalMeshInstance() override { return 1; }
	// Draws the owner skinned with a palette made from its pose, then each
	// attachment in order: one whose mesh is an extended skeletal mesh is
	// skinned with that palette in the owner's transform and lighting (so a
	// mesh built on the owner's skeleton follows its pose), any other is
	// drawn as an ordinary actor with RI; an attachment whose actor is
	// gone or has no mesh is left out. Ends with the view's own transform
	// restored, also when nothing was drawn.
	void Render(FActorRenderInfo* RenderInfo, FSceneNode* SceneNode, FLightSetNode* Lights, FRenderInterface* RI) override;
	// Stores the owner. An owner holding a saved game's UExtendedAnimInfo
	// gives it to the instance, which deletes it at once and clears the
	// owner's field; the owner's plain record is not looked at.
	void SetActor(AActor* InActor) override;
};

// A saved game's snapshot of an extended instance: the skeletal snapshot
// and the attachment records. Its class object names UObject as its base.
class UExtendedAnimInfo : public UAnimInfo
{
	DECLARE_CLASS(UExtendedAnimInfo, UObject, UObject)
public:
	TArray<FExtendedAttachment> ExtendedAttachments;
	static const FNativeMemberList MemberList;

	UExtendedAnimInfo() = default;
	~UExtendedAnimInfo() override;

	// The snapshot's form, then the records. A damaged form leaves both
	// empty.
	void Serialize(FArchive& Ar) override;

	static void CopyFromInstance(UExtendedAnimInfo* Info, UExtendedSkeletalMeshInstance* Instance);
	static void RestoreToInstance(UExtendedAnimInfo* Info, UExtendedSkeletalMeshInstance* Instance);
};

// What one set-up prepares for one extended draw. Actor is the actor of
// the render info (for attachments too: the host's); LightActor the one
// whose lighting colour sets the brightness; MaterialEnabled one flag per
// entry of the mesh's material list.
struct FExtendedDrawContext
{
	AActor* Actor = nullptr;
	AActor* LightActor = nullptr;
	USkeletalMesh* Mesh = nullptr;
	USkeletalMeshInstance* Instance = nullptr;
	FMatrix MeshToWorld;
	TArray<INT> MaterialEnabled;
};

// The extended draw's state, shared by a host and its attachments within
// one Render and kept between calls: the bone palette handed to the
// skinned draws, the host's and the attachment's contexts, the switch set
// while attachments are prepared and drawn, the current call's scene
// node, lights, render info and render interface, and the light scale of
// the last lit draw.
struct FExtendedDrawState
{
	TArray<FMatrix> BonePalette;
	FExtendedDrawContext HostContext;
	FExtendedDrawContext AttachContext;
	BYTE bDrawingAttachments = 0;
	FSceneNode* SceneNode = nullptr;
	FLightSetNode* LightList = nullptr;
	FActorRenderInfo* RenderInfo = nullptr;
	FRenderInterface* RI = nullptr;
	FLOAT LightScale = 1.f;
};
extern FExtendedDrawState GExtendedDraw;
// Forgets the state without freeing its storage, which belonged to the
// heap of an earlier start.
void ForgetExtendedDrawState();

// Prepares one draw of Instance (a host when Record is null, else the
// attachment of that record): the context, the pose, the material flags
// and the palette (a host's made from its pose; an attachment's resized
// to its bone count, new bones with zero matrices). False when the render
// info's actor is gone or pending delete (the instance's owner is then
// cleared).
bool SetupExtendedDraw(USkeletalMeshInstance* Instance, FExtendedAttachment* Record, FExtendedDrawContext& Context);
// Issues one draw: the lighting mode (tint, unlit or lit with up to as
// many lights as the list holds), each chunk of LOD 0 with geometry and a
// material slot the pair list and the material flags cover, then as many
// lights cleared as were set.
void DrawExtendedChunks(USkeletalMeshInstance* Instance, FExtendedAttachment* Record, FExtendedDrawContext& Context);
// The light scale of a lit extended draw: the fourth root of the
// luminance of the actor's lighting colour, within 0.3 to 1.0.
FLOAT ExtendedDrawBrightness(const AActor* LightActor);
