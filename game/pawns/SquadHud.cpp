// The squad HUD the player's own soldier draws: the health figure, the ring
// of the sub-units' icons with its cache and blinks, the context line, and
// the pawn's native that draws it from script.
#include "game/pawns/SquadHud.h"
#include "core/base/BuildConfig.h"
#include "core/base/PlatformTime.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/framework/Canvas.h"
#include "engine/pawn/Controllers.h"
#include "platform/ImageSection.h"
#include "game/hud/JexHUD.h"
#include "game/pawns/WargamePawn.h"
#include "game/squads/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
	// Draws the squad HUD from the pawn's point of view: mode 0 gives the health figure and the
	// ring of sub-unit icons, any other mode the context line. Control comes from script through
	// the exec function into DrawJEXHudC, which calls DrawUnitRadarIcon per sub-unit; that picks
	// the colour, takes the ring position from the cache or RingPosition, and hands over to
	// DrawUnitIcon. Colour travels between these steps as the canvas's draw colour, so it must be
	// set before an icon is drawn. The ring cache and the two process-wide blink timers carry
	// state from one frame to the next.
	const FColor HealthColours[4] = {FColor(185, 48, 38), FColor(231, 144, 30), FColor(144, 231, 30), FColor(21, 217, 11)};
	constexpr FColor RingColour(228, 220, 197, 255);
	constexpr FColor ContextColour(255, 255, 255, 200);
	constexpr FColor ClientColour(0, 0, 255, 255);
	// The health figure's place and size, the near indicator's, the
	// context line's box, and the icon's size and the ring's offsets on the
	// 640 x 480 layout.
	constexpr FLOAT FigureX = 64.f, FigureY = 212.f, FigureW = 20.f, FigureH = 34.f;
	constexpr FLOAT NearX = 50.f, NearY = 220.f, NearSize = 14.f;
	constexpr FLOAT ContextBoxW = 320.f, ContextBoxH = 318.f;
	constexpr FLOAT IconSize = 30.f;
	constexpr FLOAT RingOffsetX = 43.f, RingOffsetY = 346.f, IconCentring = 2.5f;
	// Compared with a squared length, so it stands for a flat distance of roughly 0.0003 units.
	constexpr FLOAT FlatEpsilon = 1e-7f;
	// Bit 0x100000 of a base actor's first flag word: in the offline build
	// a unit of kind 2 led by the base the pawn rides sits straight ahead.
	constexpr DWORD RidesAheadBit = AActor::bWideSound;

	APlayerController* PlayerControllerOf(AController* Controller)
	{
		// The downcast rests on the flag alone, with no class check, so the flag must be set only
		// on controllers that really are player controllers.
		return Controller && (Controller->ActorFlags3 & AActor::bIsPlayerController) ? (APlayerController*)Controller : nullptr;
	}

	AUnit* ViewUnitOf(APlayerController* Player)
	{
		AjexPawn* View = Player ? Cast<AjexPawn>(Player->Pawn) : nullptr;
		return View ? View->Unit : nullptr;
	}

	// Each request bit that is set runs its timer, and is cleared once the
	// timer's blink is over.
	void ServiceBlinkRequests(APlayerController* Player, UCanvas* Canvas)
	{
		// A request bit has to be cleared as soon as its timer answers false: the timer has
		// re-armed itself by then, and another run would start a new blink. With both bits set the
		// two fades multiply, since each run scales the alpha the other left.
		if (!Player)
			return;
		// The timers keep their start time between calls, so every caller must pass this same
		// clock and not the level's time.
		const FLOAT Now = GetSeconds();
		if ((Player->ControllerFlags & AController::bBlinkRequestA) && !HudBlinkA().Run(Canvas, Now))
			Player->ControllerFlags &= ~AController::bBlinkRequestA;
		if ((Player->ControllerFlags & AController::bBlinkRequestB) && !HudBlinkB().Run(Canvas, Now))
			Player->ControllerFlags &= ~AController::bBlinkRequestB;
	}

	void DrawTileAt(UCanvas* Canvas, UMaterial* Texture, FLOAT W, FLOAT H, const FSquadHudTile& Tile)
	{
		Canvas->DrawTileAtCursor(Texture, W, H, Tile.U, Tile.V, Tile.UL, Tile.VL);
	}

	void SetColour(UCanvas* Canvas, const FColor& C, BYTE Alpha)
	{
		// Alpha takes the place of C's own alpha, which is not read here.
		Canvas->SetDrawColour(C.R, C.G, C.B, Alpha);
	}

	INT IntOfWord(UObject* Word)
	{
		// Keeps the low 32 bits of the slot. It undoes WordOfInt, which widens without sign: -1
		// travels as 0xFFFFFFFF and comes back as -1.
		return (INT)(DWORD) reinterpret_cast<uintptr_t>(Word);
	}
	UObject* WordOfInt(INT Value)
	{
		return reinterpret_cast<UObject*>(static_cast<uintptr_t>(static_cast<DWORD>(Value)));
	}
} // namespace

FColor HealthColour(INT Health)
{
	// Each bound belongs to the band above it: 29 gives level 0, 30 gives 1, 50 gives 2 and 80
	// gives 3. Negative health falls in level 0.
	return HealthLevelColour(Health < 30 ? 0 : Health < 50 ? 1
			: Health < 80                                  ? 2
														   : 3);
}

FColor HealthLevelColour(INT Level)
{
	// The clamp keeps the index inside the four-entry table whatever level a unit reports.
	return HealthColours[std::clamp(Level, 0, 3)];
}

bool FHudBlink::Run(UCanvas* Canvas, FLOAT Now)
{
	// The start is stamped on the first run and not when the request is made, so a blink lasts its
	// full length however late it is first drawn.
	if (bArmed)
	{
		StartTime = Now;
		bArmed = false;
	}
	const FLOAT Elapsed = Now - StartTime;
	// At exactly 2.5 s the blink is still running; only a later run ends it.
	if (Elapsed > Duration)
	{
		bArmed = true;
		return false;
	}
	// Doubling the time makes one phase cycle last half a second. At 0.125 s the phase is 0.25 and
	// the factor 0.5, so alpha 200 becomes 100; at 0.375 s the phase is 0.75 and the factor 0.25,
	// giving 50.
	const FLOAT Twice = 2.f * Elapsed;
	const FLOAT Phase = Twice - std::floor(Twice);
	// Without a canvas the timer still advances and reports itself running. With one, the alpha is
	// scaled in place, so the caller must set the colour afresh before each run or the fades pile
	// up.
	if (Canvas)
	{
		const FLOAT Alpha = (FLOAT)Canvas->DrawColour.A;
		const FLOAT Factor = Phase < 0.5f ? 1.f - 2.f * Phase : Phase - 0.5f;
		Canvas->DrawColour.A = (BYTE)std::clamp(FloatToIntTruncate(Alpha * Factor), 0, 255);
	}
	return true;
}

namespace
{
	// Process-wide, with the engine's other state.
	ENGINE_IMAGE_DATA FHudBlink GHudBlinkA;
	ENGINE_IMAGE_DATA FHudBlink GHudBlinkB;
}

FHudBlink& HudBlinkA()
{
	return GHudBlinkA;
}

FHudBlink& HudBlinkB()
{
	return GHudBlinkB;
}

FCoords RotatorAxes(const FRotator& Rotation)
{
	return GlobalMath.UnitCoords / Rotation;
}

void AWargamePawn::DrawJEXHudC(UObject* CanvasObject, UObject* HUDObject, UObject* Third, UObject* ModeWord)
{
	(void)Third;
	UCanvas* Canvas = Cast<UCanvas>(CanvasObject);
	AjexHUD* HUD = Cast<AjexHUD>(HUDObject);
	// The unit comes from the pawn the player controls, while health, crouch state and position
	// below are this pawn's own.
	APlayerController* Player = PlayerControllerOf(Controller);
	AjexPawn* View = Player ? Cast<AjexPawn>(Player->Pawn) : nullptr;
	AUnit* Unit = View ? View->Unit : nullptr;
	if (!Canvas || !HUD || !Unit || !Level)
		return;
	Canvas->SetDrawColour(255, 255, 255, 255);
	const FLOAT Now = Level->TimeSeconds;

	if (IntOfWord(ModeWord) == 0)
	{
		SetColour(Canvas, HealthColour(Health), 255);
		Canvas->SetCursorPosition(FigureX, FigureY);
		DrawTileAt(Canvas, HUD->HudIconTexture, FigureW, FigureH,
			(PawnFlags1 & bIsCrouched) ? SquadHudTiles::FigureCrouched : SquadHudTiles::FigureStanding);
		SetColour(Canvas, RingColour, RingColour.A);

		const INT Count = Unit->SubUnitSlots();
		// A selection past the end falls back to the default, which may itself lie outside the
		// slots; a negative one is left alone. That is why validity is tested again below.
		if (Player->SelectedSubUnit >= Count)
			Player->SelectedSubUnit = Player->DefaultSubUnit;
		const INT Selected = Player->SelectedSubUnit;
		// A selection the profile or script left outside the sub-units
		// draws no ring.
		const bool SelectionValid = Selected >= 0 && Selected < Count;
		if (Level->NetPlayMode == ALevelInfo::NM_Standalone)
		{
			if (SelectionValid)
			{
				// The selected icon is left out of the loop and drawn last, so it lies on top
				// where icons overlap.
				for (INT i = 0; i < Count; i++)
					if (i != Selected)
						DrawUnitRadarIcon(Canvas, HUD, i);
				DrawUnitRadarIcon(Canvas, HUD, Selected);
			}
		}
		else if (Unit->SubUnits[0])
			DrawUnitRadarIcon(Canvas, HUD, 0);

		// Entry 0 of the X cache is the expiry time, not a position. It is renewed only after the
		// icons are drawn: renewed earlier, it would make the later icons of this pass reuse old
		// positions. At time 10.00 it becomes 10.06, so a pass at 10.05 may reuse the cache and
		// one at 10.07 recomputes.
		if (RadarCacheX[0] < Now)
			RadarCacheX[0] = Now + RadarCacheLife;
		return;
	}

	if (!(PawnFlags2 & bUsingMountedWeapon) || (LookFlags & bNoContextText) || Player->IsViewTimerRunning())
		return;
	SetColour(Canvas, ContextColour, ContextColour.A);
	AWeapon* Held = Cast<AWeapon>(View->Weapon);
	if (Held && (Held->WeaponFlags & AWeapon::bShowContextText))
	{
		FLOAT X = 0.f, Y = 0.f, W = ContextBoxW, H = ContextBoxH;
		Canvas->DrawTextBounded(*ContextText, 1, 1, X, Y, W, H, 1.f, 1.f, 0);
	}
}

FVector AWargamePawn::RingPosition(AjexHUD* HUD, AUnit* SubUnit, bool bClient) const
{
	// Only the heading is used, so the axes stay level and the ring does not react to pitch or
	// roll.
	const FCoords Axes = RotatorAxes(FRotator(0, HUD->CompassDisplayYaw, 0));
	FVector Direction;
	AjexPawn* BaseSoldier = Cast<AjexPawn>(Base);
	// When the base is not a game pawn, the cast gives null and the match instead asks for a
	// sub-unit whose first member is empty.
	const bool RidesAhead = IsOfflineBuild() && Base && (Base->ActorFlags1 & RidesAheadBit) && SubUnit->RadarIconKind == 2 &&
		(BaseSoldier ? SubUnit->Members[0] == BaseSoldier : SubUnit->Members[0] == nullptr);
	if (RidesAhead)
		Direction = Axes.XAxis;
	else
	{
		// A network client aims at the sub-unit actor's own location; elsewhere the centroid is
		// asked for, with that location as its starting value.
		FVector Target = SubUnit->Location;
		if (!bClient)
			SubUnit->GetCentroid(Target);
		Direction = Target - Location;
		// Height is dropped before normalising, so a target far above or below still lands on the
		// ring's full radius. The epsilon test avoids dividing by zero and puts a target at the
		// pawn's own spot in the ring's centre.
		Direction.Z = 0.f;
		const FLOAT SizeSq = Direction.SizeSquared();
		Direction = SizeSq < FlatEpsilon ? FVector(0.f, 0.f, 0.f) : Direction * (1.f / std::sqrt(SizeSq));
	}
	// Screen Y grows downwards, hence the minus for forward. A target straight ahead gives (38,
	// -11), one directly to the right (86, 37).
	return FVector(RingCentreX + RingRadius * (Direction | Axes.YAxis), RingCentreY - RingRadius * (Direction | Axes.XAxis), 0.f);
}

void AWargamePawn::DrawUnitRadarIcon(UCanvas* Canvas, AjexHUD* HUD, INT Index)
{
	APlayerController* Player = PlayerControllerOf(Controller);
	AUnit* Unit = ViewUnitOf(Player);
	if (Index < 0 || Index >= AUnit::MaxSubUnits || !Unit || !Unit->SubUnits[Index] || !Canvas || !HUD || !Level)
		return;
	AUnit* SubUnit = Unit->SubUnits[Index];
	// Player cannot be null here: the guard above requires a unit, and ViewUnitOf finds one only
	// through a player.
	const bool Client = Player->IsNetClientOrFlagged();
	if (Client)
	{
		if (!SubUnit->Leader)
			return;
		// Squared distances are compared, which saves a square root. The flag is refreshed before
		// the hidden test below, so it stays current for hidden sub-units too.
		if ((SubUnit->Leader->Location - Location).SizeSquared() < NearPlayerDistance * NearPlayerDistance)
			SubUnit->RadarFlags |= AUnit::bNearPlayer;
		else
			SubUnit->RadarFlags &= ~AUnit::bNearPlayer;
	}
	else if (SubUnit->MemberCount == 0)
		return;
	if (SubUnit->RadarFlags & AUnit::bHiddenOnRadar)
		return;

	const FLOAT Now = Level->TimeSeconds;
	FColor Colour = ClientColour;
	if (Client)
	{
		// Flashes once a second: a time fraction of 0.25 gives 0 and alpha 0, a fraction of 0.75
		// gives 1 and alpha 255.
		if (HUD->JexHUDFlags & (AjexHUD::bSharedCmdSent | AjexHUD::bSharedCmdShown))
			Colour.A = (BYTE)(255 * (FloatToIntTruncate(2.f * (Now - std::floor(Now))) & 1));
	}
	else
		Colour = HealthLevelColour(SubUnit->GetHealthLevel());

	if (SubUnit->RadarFlags & AUnit::bNearPlayer)
	{
		const bool OwnTeam = PawnTeam == 1;
		const FCanvasColour Near =
			OwnTeam ? FCanvasColour{21.f / 255.f, 214.f / 255.f, 11.f / 255.f, 1.f} : FCanvasColour{214.f / 255.f, 21.f / 255.f, 11.f / 255.f, 1.f};
		const FSquadHudTile& Tile = OwnTeam ? SquadHudTiles::NearOwnTeam : SquadHudTiles::NearOtherTeam;
		// The place is fixed and does not depend on Index, so several near sub-units draw their
		// indicator on the same spot.
		Canvas->DrawTile(HUD->HudIconTexture, Near, FCanvasColour{}, 0, NearX, NearY, NearSize, NearSize, Tile.U, Tile.V, Tile.UL, Tile.VL, 0.f);
	}

	const INT Slot = SubUnit->RadarSlot;
	// Slot 0 is refused because entry 0 of the X cache holds the expiry time, and slots above the
	// maximum would run past the three-entry arrays.
	const bool Cacheable = Slot >= 1 && Slot <= MaxRadarSlot;
	FVector Ring;
	if (RadarCacheX[0] >= Now && Cacheable && (HUD->JexHUDFlags & AjexHUD::bBeaconMarkerThrottle))
		Ring = FVector(RadarCacheX[Slot], RadarCacheY[Slot], 0.f);
	else
	{
		// A fresh position is stored even while the throttle flag is clear, so the cache is
		// already filled when the flag gets set.
		Ring = RingPosition(HUD, SubUnit, Client);
		if (Cacheable)
		{
			RadarCacheX[Slot] = Ring.X;
			RadarCacheY[Slot] = Ring.Y;
		}
	}

	// Lets the blink requests run out even when the selected icon is not of kind 1, the kind whose
	// drawing runs the timers itself.
	if (Index == Player->SelectedSubUnit)
		ServiceBlinkRequests(Player, Canvas);
	SetColour(Canvas, Colour, Colour.A);
	// The offset follows the HUD scale and the ring the sprite scale, then both are cut to whole
	// pixels. With all scales 1, a unit straight ahead at (38, -11) lands on (83, 337).
	DrawUnitIcon(Canvas, HUD, (FLOAT)FloatToIntTruncate(HUD->HUDScaleX * RingOffsetX + (Ring.X + IconCentring) * HUD->SpriteScaleX),
		(FLOAT)FloatToIntTruncate(HUD->HUDScaleY * RingOffsetY + (Ring.Y + IconCentring) * HUD->SpriteScaleY), SubUnit);
}

void AWargamePawn::DrawUnitIcon(UCanvas* Canvas, AjexHUD* HUD, FLOAT X, FLOAT Y, AUnit* Unit)
{
	if (!Canvas || !HUD || !Unit)
		return;
	FLOAT Scale = 1.f;
	const BYTE NetPlay = Level ? Level->NetPlayMode : 0;
	// The scale falls linearly from RadarPulseScale to 1 as the time left runs down. The pawn's
	// own pulse time is only ever raised here, to the longest pulse seen; its tick counts it down.
	if ((NetPlay == ALevelInfo::NM_ListenServer || NetPlay == ALevelInfo::NM_Client) && Unit->RadarPulseLeft > 0.f)
	{
		// A pulse without a length is drawn at its plain size.
		if (Unit->RadarPulseDuration > 0.f)
			Scale = 1.f + (Unit->RadarPulseLeft / Unit->RadarPulseDuration) * (RadarPulseScale - 1.f);
		RadarPulseTime = std::max(RadarPulseTime, Unit->RadarPulseLeft);
	}
	Canvas->SetCursorPosition(X, Y);
	// Saved before the blink of kind 1 dims the canvas's alpha, and put back at the end so that
	// the caller's colour survives the call.
	const FColor Saved = Canvas->DrawColour;
	const FLOAT W = HUD->SpriteScaleX * IconSize * Scale, H = HUD->SpriteScaleY * IconSize * Scale;
	switch (Unit->RadarIconKind)
	{
	case 0:
		DrawTileAt(Canvas, HUD->HudIconTexture, W, H, SquadHudTiles::UnitIcon);
		break;
	case 1:
		ServiceBlinkRequests(PlayerControllerOf(Controller), Canvas);
		DrawTileAt(Canvas, HUD->HudIconTexture, W, H, SquadHudTiles::UnitIcon);
		break;
	case 2:
		DrawTileAt(Canvas, HUD->HudIconTexture, W, H, SquadHudTiles::UnitIconKind2);
		break;
	// An unknown kind draws no tile, though the cursor has already moved.
	default:
		break;
	}
	Canvas->DrawColour = Saved;
}

DWORD AWargamePawn::execDrawJEXHudC(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The reads consume the script's parameters in order, so they must follow the declaration and
	// all come before the end marker is skipped. The third is read only to get past it.
	UObject* Canvas = Stack.ReadObjectParm();
	UObject* HUD = Stack.ReadObjectParm();
	const INT Third = Stack.ReadIntParm();
	const INT Mode = Stack.ReadIntParm();
	Stack.SkipEndOfParms();
	((AWargamePawn*)Context)->DrawJEXHudC(Canvas, HUD, WordOfInt(Third), WordOfInt(Mode));
	return NR_NoValue;
}

namespace
{
	FNativeRow WargamePawnNatives[] = {
		{"intAWargamePawnexecDrawJEXHudC", &AWargamePawn::execDrawJEXHudC, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindWargamePawnNative(const TCHAR* Key)
{
	return FindNativeRow(WargamePawnNatives, Key);
}
