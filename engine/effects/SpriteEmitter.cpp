/*
 * Builds one oriented, textured quad per live particle and draws the quads in batches.
 * RenderParticles first rejects emitters that are too far away, then counts the live particles and
 * gives the stream a range of them for each batch. FillVertexRange works on such a range: it finds
 * the quad's two half-axes from the facing mode, applies spin, chooses the texture cell and writes
 * four vertices. The camera axes come from SpriteCamera, which all sprite emitters share and which
 * is recomputed when the frame or the scene node changes.
 */
#include "engine/effects/SpriteEmitter.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/effects/Emitter.h"
#include "engine/effects/ParticleDraw.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/SceneNode.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(USpriteEmitter, "Engine", "SpriteEmitter", 0)

#define NATIVE_MEMBER_CLASS USpriteEmitter
#define NATIVE_MEMBER_NAME "SpriteEmitter"
#define NATIVE_MEMBER_FILE "engine/effects/SpriteEmitterMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// The camera frame of the sprite fills, computed once per engine frame
	// and scene node, in world space.
	struct FSpriteCameraCache
	{
		// The frame key is a 32-bit counter widened to 64 bits, so all ones can never match it and
		// the first fill computes the frame.
		QWORD Frame = ~0ull;
		FSceneNode* Node = nullptr;
		FVector Location, Up, Right, Direction;
	};
	ENGINE_IMAGE_DATA FSpriteCameraCache SpriteCamera;

	// V made unit length, or left as it is when its squared length is
	// below 1e-7.
	FVector UnitOrSame(const FVector& V)
	{
		const FLOAT Squared = V.SizeSquared();
		return Squared >= 1e-7f ? V * (1.f / sqrtf(Squared)) : V;
	}

	FVector Deprojected(FSceneNode* Node, FLOAT X, FLOAT Y)
	{
		const FPlane P = Node->Deproject(FPlane(X, Y, 0.f, 1.f));
		return FVector(P.X, P.Y, P.Z);
	}

	// Cell arithmetic on package values, wrapping as the console does.
	INT CellDiv(INT A, INT B) { return B == -1 ? (INT)(0u - (DWORD)A) : A / B; }
	// The remainder by -1 is 0 for every A, but evaluating it for the smallest INT is undefined in
	// C++, hence the separate answer. B must not be 0; the fill checks both cell counts first.
	INT CellMod(INT A, INT B) { return B == -1 ? 0 : A % B; }

	FLOAT Clamp01(FLOAT T) { return T < 0.f ? 0.f : (T > 1.f ? 1.f : T); }

	// The rotator-unit angle of a spin: s + Time × r rounded, as 16 bits;
	// a negative rate turns the other way.
	INT SpinAngle(FLOAT Start, FLOAT Rate, FLOAT Time)
	{
		// Start 1000, Rate -2000 and Time 0.5 give 2000, which is mirrored to 65535 - 2000 =
		// 63535. A sum of 70000 wraps to 4464.
		const FLOAT Turned = floorf(Start + Time * fabsf(Rate) + 0.5f);
		const _WORD Angle = (_WORD)(DWORD)FloatToIntTruncate(Turned);
		return Rate >= 0.f ? (INT)Angle : 65535 - (INT)Angle;
	}
}

void ResetSpriteCameraCache()
{
	SpriteCamera = FSpriteCameraCache();
}

void USpriteEmitter::PostEditChange()
{
	UParticleEmitter::PostEditChange();
	CleanUp();
	Initialize(MaxParticles);
}

void USpriteEmitter::Initialize(INT Count)
{
	UParticleEmitter::Initialize(Count);
	// The fill reads only this unit copy, so a changed ProjectionNormal has no effect until
	// Initialize runs again.
	ProjectionNormalUnit = ParticleUnit(ProjectionNormal);
}

INT USpriteEmitter::UpdateParticles(FLOAT DeltaTime)
{
	const INT Result = UParticleEmitter::UpdateParticles(DeltaTime);
	const FRange& X = StartSizeRange.X;
	const FRange& Y = StartSizeRange.Y;
	// Y sizes count only when sizes are not uniform. With X up to 5, Y up to 8 and MaxSizeScale 2,
	// the box grows by 16 on each side, or by 10 when uniform.
	const FLOAT S = (EmitterFlags & bUniformSize) ? std::max(X.Min, X.Max) : std::max(std::max(X.Min, X.Max), std::max(Y.Min, Y.Max));
	if (BoundingBox.IsValid)
	{
		const FVector Grow(MaxSizeScale * S, MaxSizeScale * S, MaxSizeScale * S);
		BoundingBox.Min = BoundingBox.Min - Grow;
		BoundingBox.Max = BoundingBox.Max + Grow;
	}
	return Result;
}

INT USpriteEmitter::RenderParticles(void* RenderInfo, void* SceneNode, void* SceneArgument, FRenderInterface* RI, BYTE Pass)
{
	FSceneNode* Node = (FSceneNode*)SceneNode;
	if (MaxDrawDistance > 0.f && Node && Owner)
	{
		const FLOAT Distance = (Node->ViewOrigin - Owner->Location).Size();
		FLOAT Fov = 85.f;
		if (Node->Viewport)
			if (APlayerController* Viewer = Cast<APlayerController>(ClientLink->GetViewportActor(Node->Viewport)))
				Fov = Viewer->CurrentFOV;
		// The limit is meant for a field of view of 85 and stretches as the view narrows: at 42.5
		// a limit of 1000 becomes 2000. A culled emitter skips the base's rendering too.
		if (Distance > MaxDrawDistance * 85.f / Fov)
			return 0;
	}
	UParticleEmitter::RenderParticles(RenderInfo, SceneNode, SceneArgument, RI, Pass);
	if (!Texture || ActiveParticles <= 0 || !RI)
		return 0;
	const INT Active = std::min(ActiveParticles, Particles.Num);
	INT Live = 0;
	for (INT i = 0; i < Active; i++)
		if (Particles[i].Flags & FParticle::PF_Alive)
			Live++;
	if (Live == 0)
		return 0;

	FSpriteVertexStream Stream(this, Live, Node);
	FSpriteIndexBuffer Indices(Live);
	SetupParticleDraw(this, Node, RI, false);
	// The shared block holds a fixed number of quads: more sprites than
	// that go in batches, each with its own stream data.
	for (INT First = 0; First < Live; First += SpriteQuadBlockQuads)
	{
		const INT Batch = std::min(SpriteQuadBlockQuads, Live - First);
		// The stream and index objects are reused by each batch, so their range must be set before
		// they are handed to RI.
		Stream.First = First;
		Stream.Count = Batch;
		Indices.Quads = Batch;
		RI->SetStaticStream(&Stream);
		RI->SetIndexSource(&Indices, 0);
		RI->DrawPrimitiveRaw(PT_TriangleList, SpriteVertexType, 2 * Batch);
	}
	return Live;
}

INT USpriteEmitter::FillVertexBuffer(void* Dest, FSceneNode* Node)
{
	// The largest INT as Count means every live particle, so Dest needs room for four vertices for
	// each of them.
	FillVertexRange(Dest, Node, 0, 0x7FFFFFFF);
	return 0;
}

void USpriteEmitter::FillVertexRange(void* Dest, FSceneNode* Node, INT First, INT Count)
{
	if (!Node)
		return;
	// The camera frame, once per frame and node.
	if (SpriteCamera.Frame != (QWORD)(DWORD)EngineFrameCounter || SpriteCamera.Node != Node)
	{
		SpriteCamera.Frame = (QWORD)(DWORD)EngineFrameCounter;
		SpriteCamera.Node = Node;
		SpriteCamera.Location = Node->ViewOrigin;
		// Up and Right are differences between deprojected points, toward negative Y and positive
		// X; the 1000-unit steps matter only for direction, as the results are made unit length.
		const FVector C0 = Deprojected(Node, 0.f, 0.f);
		const FVector Up = Deprojected(Node, 0.f, -1000.f) - C0;
		const FVector Right = Deprojected(Node, 1000.f, 0.f) - C0;
		SpriteCamera.Up = UnitOrSame(Up);
		SpriteCamera.Right = UnitOrSame(Right);
		SpriteCamera.Direction = UnitOrSame(Right ^ Up);
	}
	// These are copies because the next step may turn them into one owner's frame, while the cache
	// must stay in world space for other emitters.
	FVector CamLocation = SpriteCamera.Location, CamUp = SpriteCamera.Up, CamRight = SpriteCamera.Right, CamDir = SpriteCamera.Direction;
	if (CoordinateSystem == 1 && Owner)
	{
		// Particle positions are compared with the camera below, so both must be in the same
		// frame. Directions take only the rotation; the camera position takes the owner's location
		// as well.
		const FCoords Local = GlobalMath.UnitCoords / Owner->Rotation;
		CamUp = CamUp.TransformVectorBy(Local);
		CamRight = CamRight.TransformVectorBy(Local);
		CamDir = CamDir.TransformVectorBy(Local);
		CamLocation = CamLocation.TransformPointBy(Local + Owner->Location);
	}
	FVector PN = ProjectionNormalUnit;
	if (LocationFrame == 1 && Owner)
		PN = PN.TransformVectorBy(GlobalMath.UnitCoords * Owner->Rotation);

	// The product is taken unsigned because large package values would overflow a signed INT,
	// which is undefined.
	const INT Cells = (INT)((DWORD)CellsU * (DWORD)CellsV);
	const bool Spin = (EmitterFlags & bSpinParticles) != 0;
	const INT Active = std::min(ActiveParticles, Particles.Num);
	FSpriteVertex* Out = (FSpriteVertex*)Dest;
	INT Seen = 0, Written = 0;
	// Seen counts live particles and Written counts finished quads. With First 2, Count 3 and live
	// slots 0, 3, 4, 7 and 9, slots 4, 7 and 9 fill quads 0, 1 and 2.
	for (INT i = 0; i < Active && Written < Count; i++)
	{
		const FParticle& P = Particles[i];
		if (!(P.Flags & FParticle::PF_Alive))
			continue;
		if (Seen++ < First)
			continue;
		BYTE A8 = P.Color.A;
		// The age as a fraction of the lifetime; a zero lifetime gives 0 instead of a division by
		// zero.
		const FLOAT T = P.MaxLifetime != 0.f ? Clamp01(P.Time / P.MaxLifetime) : 0.f;

		FVector N, D, C;
		if (FacingMode == SF_MotionNormal || FacingMode == SF_FixedNormal)
			N = FacingMode == SF_FixedNormal ? PN : ParticleUnit(P.Location - P.OldLocation);
		else
		{
			D = ParticleUnit(P.Location - P.OldLocation);
			if (FacingMode == SF_UpAlongMotionFixed || FacingMode == SF_RightAlongMotionFixed)
				C = D ^ ProjectionNormalUnit;
			else
				C = ParticleUnit(D ^ (P.Location - CamLocation));
		}

		FVector AxisA(0.f, 0.f, 0.f), AxisB(0.f, 0.f, 0.f);
		switch (FacingMode)
		{
		case SF_Camera:
			// Size.X scales both axes here, so the sprite is square; SF_CameraNonUniform is the
			// mode that uses Size.Y for the height.
			AxisA = CamUp * P.Size.X;
			AxisB = CamRight * P.Size.X;
			break;
		case SF_UpAlongMotion:
		case SF_UpAlongMotionFixed:
			AxisA = D * P.Size.Y;
			AxisB = C * P.Size.X;
			break;
		case SF_RightAlongMotion:
		case SF_RightAlongMotionFixed:
			AxisA = C * P.Size.Y;
			AxisB = D * P.Size.X;
			break;
		case SF_MotionNormal:
		case SF_FixedNormal:
		{
			// H is a coordinate axis that a unit N cannot be parallel to, so the cross product
			// does not vanish. For N = (0, 0, 1), H is the X axis and N ^ H is (0, 1, 0).
			const FVector H = fabsf(N.X) > 0.57f ? FVector(0.f, 1.f, 0.f) : (fabsf(N.Y) > 0.57f ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f));
			AxisA = (N ^ H) * P.Size.Y;
			// AxisA already carries Size.Y, so the product is made unit length before Size.X is
			// applied.
			AxisB = ParticleUnit(N ^ AxisA) * P.Size.X;
			break;
		}
		case SF_CameraNonUniform:
			AxisA = CamUp * P.Size.Y;
			AxisB = CamRight * P.Size.X;
			break;
		default:
			break;
		}

		if (Spin)
		{
			const INT Angle = SpinAngle(P.StartSpin.X, P.SpinRate.X, P.Time);
			// Sprites with a normal of their own spin within their plane; the others spin about
			// the viewing direction.
			const FVector& Axis = (FacingMode == SF_MotionNormal || FacingMode == SF_FixedNormal) ? N : CamDir;
			AxisA = RotateAboutAxis(AxisA, Angle, Axis);
			AxisB = RotateAboutAxis(AxisB, Angle, Axis);
		}

		FLOAT U0 = 0.f, U1 = 1.f, V0 = 0.f, V1 = 1.f;
		if (CellsU != 0 && CellsV != 0)
		{
			INT Cell = -1;
			bool FromAge = false;
			// A cell stored in the particle wins; -1 means that the cell follows from its age.
			if (P.Cell != -1)
				Cell = P.Cell;
			else if (P.MaxLifetime != 0.f)
			{
				FromAge = true;
				if (EmitterState & bUseCellTimes)
				{
					// The first time not below T gives the cell, and a T past them all gives
					// CellTimes.Num. Times 0.2 and 0.5 give cell 1 for T 0.3 and 2 for T 0.9,
					// before the clamp.
					Cell = CellTimes.Num;
					for (INT k = 0; k < CellTimes.Num; k++)
						if (T <= CellTimes[k])
						{
							Cell = k;
							break;
						}
				}
				else if (CellEnd != 0)
					Cell = FloatToIntTruncate(floorf(T * (FLOAT)std::max(1, CellEnd - CellStart))) + CellStart;
				else
					Cell = FloatToIntTruncate(floorf(T * (FLOAT)Cells));
				// At the end of life T is 1 and T × Cells is one past the last cell, so the clamp
				// is needed.
				Cell = std::max(0, std::min(Cell, Cells - 1));
			}
			if (Cell != -1 || P.Cell != -1)
			{
				// Cells are numbered down each column first. With CellsU 4 and CellsV 2, cell 5 is
				// column 2, row 1: U 0.5 to 0.75, V 0.5 to 1.
				U0 = (FLOAT)CellDiv(Cell, CellsV) / (FLOAT)CellsU;
				U1 = std::min(U0 + 1.f / (FLOAT)CellsU, 1.f);
				V0 = (FLOAT)CellMod(Cell, CellsV) / (FLOAT)CellsV;
				V1 = std::min(V0 + 1.f / (FLOAT)CellsV, 1.f);
			}
			if (FromAge && (EmitterState & bBlendBetweenCells))
			{
				FLOAT F;
				if ((EmitterState & bUseCellTimes) && CellTimes.Num > Cells)
				{
					const FLOAT T0 = Cell > 0 ? CellTimes[Cell - 1] : 0.f;
					const FLOAT T1 = std::min(CellTimes[Cell], 1.f);
					F = (T - T0) / (T1 - T0);
				}
				else
					F = T * (FLOAT)Cells - floorf(T * (FLOAT)Cells);
				// Alpha now carries the progress through the cell in place of the particle's own
				// alpha: a quarter of the way gives 63.
				A8 = (BYTE)(DWORD)FloatToIntTruncate(F * 255.f);
			}
		}

		// The first two corners lie on the -AxisA side and take V1, the last two on the +AxisA
		// side and take V0, so the texture's V falls along AxisA.
		const FVector Corners[4] = {P.Location - AxisA - AxisB, P.Location - AxisA + AxisB, P.Location + AxisA - AxisB, P.Location + AxisA + AxisB};
		const FLOAT Us[4] = {U0, U1, U0, U1};
		const FLOAT Vs[4] = {V1, V1, V0, V0};
		for (INT k = 0; k < 4; k++)
		{
			FSpriteVertex& V = Out[4 * Written + k];
			V.U = Us[k];
			V.V = Vs[k];
			V.R = P.Color.R;
			V.G = P.Color.G;
			V.B = P.Color.B;
			V.A = A8;
			V.X = Corners[k].X;
			V.Y = Corners[k].Y;
			V.Z = Corners[k].Z;
		}
		Written++;
	}
}
