// The render interface's ocean surface drawing: the ripple grid under
// the ocean, disturbed now and then and by a viewer close above it,
// stepped each draw and drawn as one spline patch of its control points,
// lit by one directional light and blended by the slopes' alpha.
#include "core/base/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Ocean.h"
#include "engine/render/SceneNode.h"
#include "platform/MemoryMap.h"
#include "platform/graphics/GfxDrawing.h"
#include "platform/graphics/GfxStates.h"
#include "render_psp/PSPOceanGrid.h"
#include "render_psp/PSPRenderInterface.h"

#include <cmath>

namespace
{
	// The patch division the other patch draws expect.
	constexpr INT RESTING_PATCH_DIVISION = 2;
	// A viewer pokes the water when it is farther than this from the
	// ocean's centre across the water and less than the other above it.
	constexpr FLOAT VIEWER_NEAR_CENTRE = 50.f;
	constexpr FLOAT VIEWER_HIGHEST = 100.f;
	// Both spline edges open.
	constexpr INT OPEN_EDGES = 3;
} // namespace

void FPSPRenderInterface::SendPatchDivision(INT Division)
{
	if (PatchDivision == Division)
		return;
	PlatformGfxPatchDivide(Division, Division);
	PatchDivision = Division;
}

void FPSPRenderInterface::DrawOceanSurface(UEOceanPrimitive* Ocean, FSceneNode* Scene)
{
	AEOceanInfo* Info = Ocean ? Ocean->OceanInfo : nullptr;
	if (!Info)
		return;
	FPSPOceanGrid& Grid = GetPSPOceanGrid();
	FPSPOceanSettings& S = GetPSPOceanSettings();
	if (!Grid.Build())
		return;
	const FVector Centre = Info->Location;
	Grid.OriginX = Centre.X;
	Grid.OriginY = Centre.Y;
	S.HeightLevel = Centre.Z;
	FMatrix World = IdentityMatrix;
	World.M[3][0] = Centre.X;
	World.M[3][1] = Centre.Y;
	World.M[3][2] = Centre.Z;
	SetTransform(TT_World, World);

	// Now and then a wave from the grid's corner.
	const INT Now = FrameCounter;
	if (!(Now >= Grid.LastImpulseFrame && (FLOAT)Now < (FLOAT)Grid.LastImpulseFrame + Grid.ImpulseWindow))
	{
		Grid.LastImpulseFrame = Now;
		Grid.ImpulseWindow = S.ImpulseInterval * RandomFloat();
		Grid.PokeVertex(1, 1, S.ImpulseStrength * RandomFloat());
	}

	FPSPRenderState Blended;
	Blended.BlendMode = PSB_Alpha;
	MergeRenderState(Blended);
	UBOOL Textured = 0;
	FPSPRenderState Found;
	if (UMaterial* Bitmap = FindMaterialOfKind(Info->WaterMaterial, Found, MKF_Bitmap, ViewportLevelTime()))
	{
		BindBitmapMaterial(*this, (UBitmapMaterial*)Bitmap, Found);
		Textured = 1;
	}
	else
		PlatformGfxDisable(GFX_TEXTURE_2D);
	RequestTextureStage(Textured ? 0 : -1);
	ApplyGERenderState();

	SetAmbientColor(S.AmbientColour);
	PlatformGfxColour(S.VertexColour);
	PlatformGfxLightColour(0, GFX_DIFFUSE, S.LightColour);
	PlatformGfxLight(0, GFX_LIGHT_DIRECTIONAL, GFX_LIGHT_AMBIENT_DIFFUSE, S.LightDirection);
	PlatformGfxEnable(GFX_LIGHT0);
	PlatformGfxEnable(GFX_LIGHTING);
	SendPatchDivision(S.PatchDivision);

	// A viewer just above the water, away from its centre, pushes it down.
	if (Scene)
	{
		const FVector Viewer = Scene->ViewOrigin - Centre;
		if (sqrtf(Viewer.X * Viewer.X + Viewer.Y * Viewer.Y) > VIEWER_NEAR_CENTRE && Viewer.Z < VIEWER_HIGHEST)
			Grid.Poke(Scene->ViewOrigin.X, Scene->ViewOrigin.Y, -S.ViewerImpulse);
	}
	Grid.Step();
	Grid.FillVertices(S.AlphaScale, S.AlphaMinimum);
	PlatformGfxDrawSpline(PSP_VERTEX_OCEAN, FPSPOceanGrid::Columns, FPSPOceanGrid::Rows, OPEN_EDGES, OPEN_EDGES, 0, PlatformAddr32(Grid.Vertices[Grid.Current]));

	SendPatchDivision(RESTING_PATCH_DIVISION);
	if (!Textured)
		PlatformGfxEnable(GFX_TEXTURE_2D);
	ClearLights();
}
