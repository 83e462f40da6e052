// The overlay a soldier draws over itself on the game HUD while its status
// shows: its rank name above the head, or its unit's icon in its health
// colour, and the red hit marker.
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/framework/HUD.h"
#include "game/hud/JexHUD.h"
#include "game/pawns/SquadHud.h"
#include "game/pawns/WargamePawn.h"

#include <cstdint>

namespace
{
	constexpr FColor RankColour(228, 220, 197, 255);
	// How far above the head bone the rank name and the unit icon stand,
	// and the unit icon's and the hit marker's offsets from their points.
	constexpr FLOAT RankRise = 24.f, IconRise = 32.f;
	constexpr FLOAT IconOffsetX = 6.f, IconOffsetY = 14.175f;
	constexpr FLOAT MarkerOffsetX = 7.5f, MarkerOffsetY = 5.67f, MarkerSize = 20.f;
	// Only points in front of the eye and short of the far plane carry the
	// overlay.
	constexpr FLOAT NearDepth = 0.001f, FarDepth = 1.f;

	bool OnScreen(const FVector& Screen)
	{
		return Screen.Z > NearDepth && Screen.Z < FarDepth;
	}

	// Opaque up to half a second after the stamp, then falling linearly to
	// 0 at three quarters.
	BYTE OverlayAlpha(FLOAT Age)
	{
		if (Age <= AAnimPawn::CaptionFadeStart)
			return 255;
		const FLOAT Share = 1.f - (Age - AAnimPawn::CaptionFadeStart) / (AAnimPawn::CaptionShowTime - AAnimPawn::CaptionFadeStart);
		const INT Alpha = FloatToIntTruncate(Share * 255.f);
		return (BYTE)(Alpha < 0 ? 0 : Alpha > 255 ? 255
												  : Alpha);
	}
} // namespace

void AWargamePawn::DrawSelfForHUD(UCanvas* Canvas, AHUD* HUDBase, UObject* Unused, UObject* Selector)
{
	(void)Unused;
	AjexHUD* HUD = Cast<AjexHUD>(HUDBase);
	if (!Canvas || !HUD || !Level || (HUD->HUDFlags & AHUD::bHideInWorldOverlay) || CaptionTime < 0.f)
		return;
	const bool Mode0 = reinterpret_cast<uintptr_t>(Selector) == 0;
	const FLOAT Now = Level->TimeSeconds;
	Canvas->SetDrawColour(255, 255, 255, 255);

	const FLOAT StatusAge = Now - CaptionTime;
	if (StatusAge < CaptionShowTime)
	{
		if (!GetMeshInstance())
			return;
		const BYTE Alpha = OverlayAlpha(StatusAge);
		const FVector Head = GetBoneCoords(HeadBone).Origin;
		if (!Mode0)
		{
			const FVector Screen = Canvas->ScreenProject(Head + FVector(0.f, 0.f, RankRise));
			if (OnScreen(Screen))
			{
				Canvas->SetDrawColour(RankColour.R, RankColour.G, RankColour.B, Alpha);
				const FString Rank = GetCharacterRankName();
				FLOAT Width = 0.f, Height = 0.f;
				Canvas->TextSize(*Rank, Width, Height, 1.f, 1.f);
				// The name centred on its point, in the HUD's position scale.
				FLOAT X = (Screen.X - Width / 2.f) * HUD->HUDScaleX;
				FLOAT Y = (Screen.Y - Height / 2.f) * HUD->HUDScaleY;
				Canvas->SetCursorPosition(X, Y);
				FLOAT BoxW = 0.f, BoxH = 0.f;
				Canvas->DrawTextBounded(*Rank, 0, 0, X, Y, BoxW, BoxH, 1.f, 1.f, 0);
			}
		}
		else if (Unit)
		{
			const FVector Screen = Canvas->ScreenProject(Head + FVector(0.f, 0.f, IconRise));
			if (OnScreen(Screen))
			{
				const FColor Colour = HealthColour(Health);
				Canvas->SetDrawColour(Colour.R, Colour.G, Colour.B, Alpha);
				DrawUnitIcon(Canvas, HUD, (FLOAT)FloatToIntTruncate(Screen.X - IconOffsetX), (FLOAT)FloatToIntTruncate(Screen.Y - IconOffsetY), Unit);
			}
		}
	}

	const FLOAT MarkerAge = Now - MarkerTime;
	if (!Mode0 || MarkerTime < 0.f || MarkerAge >= CaptionShowTime || !GetMeshInstance())
		return;
	const FVector Screen = Canvas->ScreenProject(GetBoneCoords(AimBone1).Origin);
	if (!OnScreen(Screen))
		return;
	Canvas->SetDrawColour(255, 0, 0, OverlayAlpha(MarkerAge));
	Canvas->SetCursorPosition(Screen.X - MarkerOffsetX, Screen.Y - MarkerOffsetY);
	const FSquadHudTile& Tile = SquadHudTiles::HitMarker;
	Canvas->DrawTileAtCursor(HUD->HitMarkerTexture, HUD->SpriteScaleX * MarkerSize, HUD->SpriteScaleY * MarkerSize, Tile.U, Tile.V, Tile.UL, Tile.VL);
}
