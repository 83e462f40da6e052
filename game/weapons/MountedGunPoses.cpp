// The manned guns' aim poses: the edge and corner pose of the nine and
// their weights for an aim in the mount's frame, and the MG42 mount's
// blend of them.
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "game/weapons/MountedGuns.h"

#include <algorithm>
#include <cmath>

namespace
{
	// The least weight a mount's stage blend takes.
	constexpr FLOAT LeastMountPoseWeight = 0.01f;
	// The mount's channels of the edge and the corner pose.
	constexpr INT MountEdgeChannel = 1;
	constexpr INT MountCornerChannel = 2;

	// The aim's share of one pose axis: Forward with its part along Across
	// taken away, normalised, along Along, over Range, within [-1, 1]. An
	// aim along Across (nothing left to normalise) or a range of 0 or less
	// is centred.
	FLOAT PoseShare(const FVector& Forward, const FVector& Across, const FVector& Along, FLOAT Range)
	{
		if (!(Range > 0.f))
			return 0.f;
		const FVector Flat = (Forward - Across * (Forward | Across)).NormalOrZero();
		const FLOAT Share = (Flat | Along) / Range;
		return std::isfinite(Share) ? std::clamp(Share, -1.f, 1.f) : 0.f;
	}
}

FMountedGunPose MountedGunPose(const FVector& Forward, const FVector& MountY, const FVector& MountZ, FLOAT YawPoseRange, FLOAT PitchPoseRange)
{
	const FLOAT h = PoseShare(Forward, MountZ, MountY, YawPoseRange);
	const FLOAT v = PoseShare(Forward, MountY, MountZ, PitchPoseRange);
	const FLOAT H = std::fabs(h), V = std::fabs(v);
	FMountedGunPose Pose;
	Pose.CornerPose = v >= 0.f ? (h <= 0.f ? 0 : 2) : (h <= 0.f ? 6 : 8);
	const bool bUpOrDown = H < V;
	Pose.EdgePose = bUpOrDown ? (v >= 0.f ? 1 : 7) : (h <= 0.f ? 3 : 5);
	if (H == 1.f)
	{
		Pose.EdgeWeight = 1.f;
		Pose.CornerWeight = V;
		return Pose;
	}
	// t is where the line from the corner (1, 1) through (H, V) meets the
	// edge's axis; the corner weight is how far (H, V) lies from there over
	// that point's distance to the corner.
	const FLOAT r = (1.f - V) / (1.f - H);
	const FLOAT t = bUpOrDown ? V - r * H : H - V / r;
	const FLOAT Px = bUpOrDown ? 0.f : t, Py = bUpOrDown ? t : 0.f;
	Pose.EdgeWeight = t;
	Pose.CornerWeight = std::hypot(H - Px, V - Py) / (1.41421f - 0.41421f * t);
	return Pose;
}

FName AMG42Factory::AimPoseAnim(INT Pose) const
{
	// Row by row from the top: up-left, up, up-right, left, centre, right,
	// down-left, down, down-right.
	const FName Poses[9] = {AimUpLeftAnim, AimUpAnim, AimUpRightAnim, AimLeftAnim, AimCenterAnim, AimRightAnim, AimDownLeftAnim,
		AimDownAnim, AimDownRightAnim};
	return Pose >= 0 && Pose < 9 ? Poses[Pose] : FName();
}

void AMG42Factory::SetAimPose(INT EdgePose, INT CornerPose, UBOOL bBone, FLOAT EdgeWeight, FLOAT CornerWeight)
{
	(void)bBone;
	UObject* Instance = Mesh && MeshLink->IsSkeletalMesh(Mesh) ? MeshLink->GetInstance(Mesh, this) : nullptr;
	if (Instance && CornerWeight > LeastMountPoseWeight)
		MeshLink->SetAnimBlendParams(Instance, MountCornerChannel, FName(), 0, CornerWeight, 0.f, 0.f);
	if (Instance && EdgeWeight > LeastMountPoseWeight)
		MeshLink->SetAnimBlendParams(Instance, MountEdgeChannel, FName(), 0, EdgeWeight, 0.f, 0.f);
	const FName Edge = AimPoseAnim(EdgePose);
	if (Edge != CurrentEdgeAnim)
	{
		CurrentEdgeAnim = Edge;
		PlayAnim(MountEdgeChannel, Edge, 1, 0, 0, 1.f, 0.1f);
	}
	const FName Corner = AimPoseAnim(CornerPose);
	if (Corner != CurrentCornerAnim)
	{
		CurrentCornerAnim = Corner;
		PlayAnim(MountCornerChannel, Corner, 1, 0, 0, 1.f, 0.1f);
	}
}
