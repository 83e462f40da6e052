/*
 * Projects a material from an actor onto the level or its terrain through a reference-counted
 * render record. Attach rebuilds the volume, copies it with the projector's settings into a new
 * record, and files that with the level or with the terrain sectors the volume touches. Detach and
 * Abandon cut the record's link back to the projector and drop the projector's reference, so other
 * holders can keep it longer. The volume has to be up to date before a record is made. Its box
 * also serves collision, through one primitive shared by the projectors, and script natives drive
 * the same attach and release steps.
 */
#include "engine/effects/Projectors.h"
#include "core/base/Memory.h"
#include "core/math/Coords.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/effects/ParticleMaterial.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/Engine.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/render/BitmapMaterial.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Terrain.h"
#include "platform/ImageSection.h"
#include "engine/level/TerrainCollision.h"

#include <cmath>
#include <new>

IMPLEMENT_CLASS(AProjector, "Engine", "Projector", 0)
IMPLEMENT_CLASS(ADynamicProjector, "Engine", "DynamicProjector", 0)
IMPLEMENT_CLASS(UProjectorPrimitive, "Engine", "ProjectorPrimitive", 0)
IMPLEMENT_CLASS(UProjectorMaterial, "Engine", "ProjectorMaterial", 0)

#define NATIVE_MEMBER_CLASS AProjector
#define NATIVE_MEMBER_NAME "Projector"
#define NATIVE_MEMBER_FILE "engine/effects/ProjectorMembers.inc"
#include "core/object/NativeMemberRows.inc"

static_assert(sizeof(ADynamicProjector) == sizeof(AProjector), "the dynamic projector adds no members");
const FNativeMemberList ADynamicProjector::MemberList = {"DynamicProjector", (INT)sizeof(ADynamicProjector), nullptr, 0};
EMPTY_NATIVE_MEMBER_LIST(UProjectorPrimitive, "ProjectorPrimitive")
EMPTY_NATIVE_MEMBER_LIST(UProjectorMaterial, "ProjectorMaterial")

// ---------------------------------------------------------------------------
// The render record.

ENGINE_IMAGE_DATA INT FProjectorRenderInfo::LiveRecords = 0;

// The record starts with no references, so the caller must add its own before anything can release
// it.
FProjectorRenderInfo* FProjectorRenderInfo::Make(AProjector* Projector, FLOAT ExpiryTime)
{
	FProjectorRenderInfo* Info = new (EC_EngineNew) FProjectorRenderInfo;
	LiveRecords++;
	Info->Init(Projector, ExpiryTime);
	return Info;
}

// Copies rather than refers to the projector's values, because the record can outlive the
// projector.
void FProjectorRenderInfo::Init(AProjector* InProjector, FLOAT InExpiryTime)
{
	Projector = InProjector;
	References = 0;
	DrawStamp = 0.f;
	ExpiryTime = InExpiryTime;
	Material = InProjector->ProjectedMaterial;
	FalloffTexture = InProjector->FalloffTexture;
	DrawOptionA = InProjector->DrawOptionA;
	DrawOptionB = InProjector->DrawOptionB;
	ProjectionMatrix = InProjector->ProjectionMatrix;
	InverseProjectionMatrix = ProjectionMatrix.Inverse();
	const FBox& Box = InProjector->VolumeBox;
	BoxCenter = (Box.Min + Box.Max) * 0.5f;
	BoxExtent = (Box.Max - Box.Min) * 0.5f;
	for (INT i = 0; i < 6; i++)
		VolumePlanes[i] = InProjector->VolumePlanes[i];
	FalloffMatrix = InProjector->FalloffMatrix;
	const DWORD Flags = InProjector->ProjectorFlags;
	RenderFlags = 0;
	if (InProjector->FieldOfView != 0)
		RenderFlags |= RF_Perspective;
	if (HasBits(Flags, AProjector::bProjectorFlag11))
		RenderFlags |= RF_Flag11;
	// The same conditions under which UpdateVolume builds FalloffMatrix; keep the two in step, or
	// a record could ask for falloff with a stale matrix.
	if (HasBits(Flags, AProjector::bFalloff) && FalloffTexture && FalloffTexture->GetVSize() > 2 && InProjector->ProjectionDepth != 0)
		RenderFlags |= RF_Falloff;
	if (HasBits(Flags, AProjector::bProjectorFlag13))
		RenderFlags |= RF_Flag13;
	if (HasBits(Flags, AProjector::bProjectorFlag12))
		RenderFlags |= RF_Flag12;
}

void FProjectorRenderInfo::Release()
{
	// The last release destroys the record, so a caller must not touch it afterwards. The
	// destructor and the freeing of the block are separate steps here, and LiveRecords balances
	// the count made in Make.
	if (--References <= 0)
	{
		LiveRecords--;
		this->~FProjectorRenderInfo();
		EngineDeleteBlock(this);
	}
}

void ReleaseProjectorRenderInfo(FProjectorRenderInfo* Info)
{
	if (Info)
		Info->Release();
}

// ---------------------------------------------------------------------------
// Attaching and letting go.

bool AProjector::ProjectionAllowed() const
{
	// Without an engine or a client there are no options to consult, and only the material and the
	// net mode decide.
	if (OwningLevel && OwningLevel->Engine)
	{
		UEngine* Engine = (UEngine*)OwningLevel->Engine;
		if (UClient* Client = Engine->Client)
		{
			if (!HasBits(Client->ProjectorsWord, UClient::Projectors))
				return false;
			if (Engine->RenderDevice && !HasBits(Engine->RenderDevice->ProjectorsWord, URenderDevice::Projectors))
				return false;
		}
	}
	if (!ProjectedMaterial)
		return false;
	// A dedicated server draws nothing, so it makes no records.
	return !(Level && Level->NetMode == ALevelInfo::NM_DedicatedServer);
}

void AProjector::Attach()
{
	if (!ProjectionAllowed())
		return;
	// A record already held lets go first, so that no record in the level's
	// list points at a projector that attached again.
	if (ActiveRenderInfo)
		Detach(1);
	// Has to come before Make, since Init copies the matrices, planes and box computed here.
	UpdateVolume();
	// A volume that is not finite (sizes or angles from the package with no
	// finite corners) projects nowhere.
	if (!VolumeBox.IsValid)
		return;

	FProjectorRenderInfo* Info = FProjectorRenderInfo::Make(this, 0.f);
	ActiveRenderInfo = Info;
	// This reference belongs to ActiveRenderInfo and is given back by Detach or Abandon. The
	// level's list takes a second one below, so the record survives there after the projector lets
	// go.
	Info->AddReference();

	// Projection on the level takes precedence: the function returns here even without a level,
	// and the terrain branch is not tried.
	if (HasBits(ProjectorFlags, bProjectOnLevel))
	{
		if (OwningLevel)
		{
			Info->AddReference();
			TArray<FProjectorRenderInfo*>& List = OwningLevel->Projectors;
			if (List.Num == List.Max)
				List.Reserve(List.Max + 8);
			List.AddItem(Info);
		}
		return;
	}
	if (HasBits(ProjectorFlags, bProjectOnTerrain))
		AttachToTerrain(Info);
}

// Finds the sectors under the volume box in each terrain of the projector's zone and hands each
// one the range of its quads that the box covers.
void AProjector::AttachToTerrain(FProjectorRenderInfo* Info)
{
	AZoneInfo* Zone = Region.Zone;
	if (!Zone || !GTerrainCollision)
		return;
	// Heightmap quads per sector.
	constexpr INT S = 32;
	const INT Count = GTerrainCollision->NumTerrains(Zone);
	for (INT t = 0; t < Count; t++)
	{
		ATerrainInfo* Terrain = Cast<ATerrainInfo>(GTerrainCollision->GetTerrain(Zone, t));
		// The sector array is indexed by row and column below, so a terrain whose array does not
		// match its counts is passed over.
		if (!Terrain || Terrain->Sectors.Num != Terrain->SectorCountX * Terrain->SectorCountY)
			continue;
		const FBox Local = VolumeBox.TransformBy(Terrain->WorldToHeightmap.ToMatrix());
		// Quad indices of heightmaps are small; a box far outside the
		// heightmap is clamped before it becomes an integer.
		auto Floor = [](FLOAT V) { return (INT)std::floor(std::fmax(-1e6f, std::fmin(1e6f, V))); };
		const INT X0 = Floor(Local.Min.X), X1 = Floor(Local.Max.X);
		const INT Y0 = Floor(Local.Min.Y), Y1 = Floor(Local.Max.Y);
		// Division truncates toward zero, so a slightly negative start such as -5 still begins at
		// sector 0. The range tests inside drop what lies off the terrain.
		for (INT SY = Y0 / S; SY <= Y1 / S; SY++)
		{
			if (SY < 0 || SY >= Terrain->SectorCountY)
				continue;
			for (INT SX = X0 / S; SX <= X1 / S; SX++)
			{
				if (SX < 0 || SX >= Terrain->SectorCountX)
					continue;
				UTerrainSector* Sector = Terrain->Sectors[SY * Terrain->SectorCountX + SX];
				if (!Sector)
					continue;
				const FBox& B = Sector->Bounds;
				// The heightmap range ignores height, so the world boxes are compared as well.
				// Boxes that only touch count as overlapping.
				if (VolumeBox.Min.X > B.Max.X || VolumeBox.Max.X < B.Min.X || VolumeBox.Min.Y > B.Max.Y || VolumeBox.Max.Y < B.Min.Y ||
					VolumeBox.Min.Z > B.Max.Z || VolumeBox.Max.Z < B.Min.Z)
					continue;
				auto Clamp = [](INT V, INT Quads) { return V < 0 ? 0 : (V > Quads - 1 ? Quads - 1 : V); };
				// Quad ranges are relative to the sector. For X0 = 40 and X1 = 70 with full
				// sectors of 32 quads, sector 1 gets 8 to 31 and sector 2 gets 0 to 6.
				Sector->AttachProjector(this, Info, Clamp(X0 - SX * S, Sector->QuadsX), Clamp(Y0 - SY * S, Sector->QuadsY),
					Clamp(X1 - SX * S, Sector->QuadsX), Clamp(Y1 - SY * S, Sector->QuadsY));
			}
		}
	}
}

// Lets go of the record and marks it as expired at the current level time. Does nothing when no
// record is held, so repeated calls are harmless.
void AProjector::Detach(UBOOL bForce)
{
	FProjectorRenderInfo* Info = ActiveRenderInfo;
	if (!Info)
		return;
	Info->Projector = nullptr;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// Attach makes records with an expiry of 0, so a detach at time 0 stores -1 to stay distinct
	// from that.
	Info->ExpiryTime = Now == 0.f ? -1.f : Now;
	if (bForce)
		Info->DrawStamp = 0.f;
	ActiveRenderInfo = nullptr;
	Info->Release();
}

// Unlike Detach, leaves ExpiryTime as it stands, so a lifetime set beforehand stays in force.
void AProjector::Abandon()
{
	FProjectorRenderInfo* Info = ActiveRenderInfo;
	if (!Info)
		return;
	Info->Projector = nullptr;
	ActiveRenderInfo = nullptr;
	Info->Release();
}

// ---------------------------------------------------------------------------
// The projection volume.

namespace
{
	bool IsFinite(const FVector& V) { return std::isfinite(V.X) && std::isfinite(V.Y) && std::isfinite(V.Z); }
}

// Recomputes corners, planes, matrices and box from the actor's place, rotation and material size.
// Without a material the previous volume stays.
void AProjector::UpdateVolume()
{
	if (!ProjectedMaterial)
		return;
	const FBox OldBox = VolumeBox;
	const FCoords Axes = FCoords(FVector(0.f, 0.f, 0.f)) / Rotation;
	const FVector X = Axes.XAxis;
	const FVector Y = Axes.YAxis;
	const FVector Z = Axes.ZAxis;
	const FLOAT G = DrawScale * (FLOAT)ProjectedMaterial->GetUSize();
	const FLOAT H = DrawScale * (FLOAT)ProjectedMaterial->GetVSize();
	// R is half the picture's diagonal: 64 by 64 at scale 1 gives about 45.25, which along a unit
	// diagonal puts each corner 32 units to the side and 32 up or down.
	const FLOAT R = std::sqrt(0.25f * G * G + 0.25f * H * H);

	const FVector Diagonals[4] = {Z - Y, Z + Y, -Z + Y, -Z - Y};
	// While the actor spins, the diagonals keep their length of about 1.414, so the corners lie
	// that much farther out.
	const bool bSpinning = Physics == PHYS_Rotating;
	for (INT k = 0; k < 4; k++)
		VolumeCorners[k] = Location + (bSpinning ? Diagonals[k] : Diagonals[k].NormalOrZero()) * R;
	VolumePlanes[0] = FPlane(X, X | Location);

	if (FieldOfView != 0)
	{
		const FLOAT A = (FLOAT)FieldOfView * 0.5f * 3.1415925f / 180.f;
		const FLOAT T = std::tan(A);
		const FLOAT C = std::cos(A);
		// The apex lies behind Location, where the view angle spans the picture's width: at 90
		// degrees T is 1, so a width of 64 puts it 32 units back.
		const FVector Apex = Location - X * (G * 0.5f / T);
		// Each side plane holds the apex and two neighbouring near corners, with the index
		// wrapping from 3 to 0. The order of the points sets which way the plane faces, and the
		// checks need it inward.
		for (INT k = 0; k < 4; k++)
			VolumePlanes[1 + k] = FPlane::FromPoints(Apex, VolumeCorners[(k + 1) & 3], VolumeCorners[k]);
		const FMatrix Frame = FCoords(Apex, Y, -Z, X).ToMatrix();
		// Half the depth is added to both picture coordinates, so after the division by depth the
		// axis lands on 0.5 and the edges on 0 and 1.
		const FMatrix Scale(0.5f / T, 0.f, 0.f, 0.f, 0.f, 0.5f / T, 0.f, 0.f, 0.5f, 0.5f, 1.f, 0.f, 0.f, 0.f, 0.f, 1.f);
		ProjectionMatrix = Frame * Scale;
		for (INT k = 0; k < 4; k++)
			VolumeCorners[4 + k] = VolumeCorners[k] + (VolumeCorners[k] - Apex).NormalOrZero() * ((FLOAT)ProjectionDepth / C);
	}
	else
	{
		for (INT k = 0; k < 4; k++)
		{
			const FVector N = -Diagonals[k].NormalOrZero();
			VolumePlanes[1 + k] = FPlane(N, VolumeCorners[k] | N);
		}
		// Dividing the axes by G and H makes the picture run from 0 to 1, with Location at 0.5,
		// 0.5.
		ProjectionMatrix = FCoords(Location - Y * (G * 0.5f) + Z * (H * 0.5f), Y / G, -Z / H, X).ToMatrix();
		for (INT k = 0; k < 4; k++)
			VolumeCorners[4 + k] = VolumeCorners[k] + X * (FLOAT)ProjectionDepth;
	}
	// Closes the volume at the far end, facing back toward the projector.
	VolumePlanes[5] = FPlane(-X, VolumeCorners[7] | -X);

	// A falloff texture two texels high or less, or no depth, has no usable
	// falloff scale.
	if (HasBits(ProjectorFlags, bFalloff) && FalloffTexture)
	{
		const INT M = FalloffTexture->GetVSize();
		if (M > 2 && ProjectionDepth != 0)
		{
			// Leaves about one texel free at both ends. With depth 640 and M = 64 the origin is 10
			// units behind Location, and the coordinate runs from about 0.015 at Location to 0.984
			// at full depth.
			const FVector Origin = Location - X * (FLOAT)(ProjectionDepth / M);
			const FVector Zero(0.f, 0.f, 0.f);
			FalloffMatrix = FCoords(Origin, Zero, X * ((FLOAT)(M - 2) / ((FLOAT)ProjectionDepth * (FLOAT)M)), Zero).ToMatrix();
		}
	}

	// One corner that is not finite leaves the box invalid, which Attach takes as a reason to
	// stop.
	VolumeBox = FBox();
	bool bFinite = true;
	for (INT k = 0; k < 8; k++)
		bFinite = bFinite && IsFinite(VolumeCorners[k]);
	if (bFinite)
		for (INT k = 0; k < 8; k++)
			VolumeBox += VolumeCorners[k];

	// A spinning projector's picture follows through these matrices without a new Attach.
	if (ActiveRenderInfo)
	{
		ActiveRenderInfo->ProjectionMatrix = ProjectionMatrix;
		ActiveRenderInfo->InverseProjectionMatrix = ProjectionMatrix.Inverse();
	}
	RefileCollision(OldBox);
}

void AProjector::RefileCollision(const FBox& OldBox)
{
	// An unchanged box needs no refiling, which spares the hash on repeated updates.
	if (VolumeBox.IsValid == OldBox.IsValid && VolumeBox.Min == OldBox.Min && VolumeBox.Max == OldBox.Max)
		return;
	if (OwningLevel && OwningLevel->Hash && HasBits(ActorFlags4, bCollideActors))
		OwningLevel->Hash->AddActor(this);
}

void AProjector::FillParticleProjectorInfo(UParticleMaterial* Material, INT Index)
{
	FParticleProjectorInfo& Info = Material->Projectors[Index];
	// A projected material that is not a bitmap leaves a null here.
	Info.Material = Cast<UBitmapMaterial>(ProjectedMaterial);
	Info.ProjectionMatrix = ProjectionMatrix;
	Info.bPerspective = FieldOfView != 0 ? 1 : 0;
	Info.DrawOptionB = (INT)DrawOptionB;
}

// ---------------------------------------------------------------------------
// The actor operations.

void AProjector::Destroy()
{
	// The record has to lose its pointer to this actor before the actor goes away.
	Detach(1);
	AActor::Destroy();
}

void AProjector::PostEditChange()
{
	AActor::PostEditChange();
	Detach(1);
	Attach();
}

void AProjector::NotifyMoved()
{
	// Only the place is compared, so a turn on the spot does not attach again from here.
	if (Location == LastAttachLocation)
		return;
	Detach(1);
	Attach();
}

void AProjector::RefreshProjection()
{
	// The zone is set first because AttachToTerrain takes its terrains from Region.Zone.
	AActor::SetZone(0, 0);
	Attach();
}

UBOOL AProjector::AcceptsTraceFrom(AActor* Source, DWORD TraceFlags)
{
	// The refusing flags are tested first, so they win over TRACE_Projectors when both are set.
	if (TraceFlags & (TRACE_RefusedByProjectors | TRACE_RefusedByProjectorsToo))
		return 0;
	if (TraceFlags & TRACE_Projectors)
		return 1;
	return AActor::AcceptsTraceFrom(Source, TraceFlags);
}

UPrimitive* AProjector::GetPrimitive(UBOOL bAlternate)
{
	(void)bAlternate;
	return GetProjectorPrimitive();
}

void AProjector::TickAfterPhysics(FLOAT DeltaSeconds)
{
	(void)DeltaSeconds;
	// Rotation physics turns the actor without a call to Attach, so the volume is rebuilt here
	// after the turn.
	if (Physics == PHYS_Rotating)
		UpdateVolume();
}

// ---------------------------------------------------------------------------
// The shared primitive.

ENGINE_IMAGE_DATA UProjectorPrimitive* ProjectorDefaultPrimitive = nullptr;

UPrimitive* GetProjectorPrimitive()
{
	// Built on first use. One object can serve all projectors because its methods take their data
	// from the Owner passed in.
	if (!ProjectorDefaultPrimitive)
		ProjectorDefaultPrimitive = ConstructObject<UProjectorPrimitive>(UProjectorPrimitive::GetClassObject());
	return ProjectorDefaultPrimitive;
}

void UProjectorPrimitive::Destroy()
{
	// Clears the shared pointer so that the next request builds a new primitive instead of
	// returning a destroyed one.
	if (ProjectorDefaultPrimitive == this)
		ProjectorDefaultPrimitive = nullptr;
	UObject::Destroy();
}

FBox UProjectorPrimitive::GetCollisionBoundingBox(const AActor* Owner) const
{
	// The cast is unchecked: Owner has to be a projector or null.
	return Owner ? ((const AProjector*)Owner)->VolumeBox : FBox();
}

FVector UProjectorPrimitive::GetEncroachExtent(const AActor* Owner)
{
	const FBox Box = GetCollisionBoundingBox(Owner);
	return (Box.Max - Box.Min) * 0.5f;
}

FVector UProjectorPrimitive::GetEncroachCenter(const AActor* Owner)
{
	const FBox Box = GetCollisionBoundingBox(Owner);
	return (Box.Min + Box.Max) * 0.5f;
}

// ---------------------------------------------------------------------------
// Script natives.

#define P_FINISH Stack.SkipEndOfParms()

DWORD AProjector::execAttachProjector(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	((AProjector*)Context)->Attach();
	return NR_NoValue;
}

DWORD AProjector::execDetachProjector(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// Parameters are read from the script stream in order, and P_FINISH may come only after the
	// last of them.
	const UBOOL bForce = Stack.ReadBoolParm();
	P_FINISH;
	((AProjector*)Context)->Detach(bForce);
	return NR_NoValue;
}

DWORD AProjector::execAbandonProjector(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	const FLOAT Lifetime = Stack.ReadFloatParm();
	P_FINISH;
	AProjector* Self = (AProjector*)Context;
	// Set before Abandon, which clears ActiveRenderInfo. At time 12 a lifetime of 5 gives an
	// expiry of 17; a lifetime of 0 leaves the expiry alone.
	if (Self->ActiveRenderInfo && Lifetime != 0.f)
		Self->ActiveRenderInfo->ExpiryTime = (Self->Level ? Self->Level->TimeSeconds : 0.f) + Lifetime;
	Self->Abandon();
	return NR_NoValue;
}

DWORD AProjector::execAttachActor(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	(void)Stack.ReadObjectParm();
	// The object parameter is read and dropped, which moves the script stream past it; nothing is
	// attached.
	P_FINISH;
	return NR_NoValue;
}

DWORD AProjector::execDetachActor(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	(void)Stack.ReadObjectParm();
	P_FINISH;
	return NR_NoValue;
}

namespace
{
	// The row of nulls ends the table, so new natives go above it.
	FNativeRow ProjectorNatives[] = {
		{"intAProjectorexecAttachProjector", &AProjector::execAttachProjector, nullptr},
		{"intAProjectorexecDetachProjector", &AProjector::execDetachProjector, nullptr},
		{"intAProjectorexecAbandonProjector", &AProjector::execAbandonProjector, nullptr},
		{"intAProjectorexecAttachActor", &AProjector::execAttachActor, nullptr},
		{"intAProjectorexecDetachActor", &AProjector::execDetachActor, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindProjectorNative(const TCHAR* Name)
{
	return FindNativeRow(ProjectorNatives, Name);
}
