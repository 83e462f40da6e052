// The tactical view's overlay (letterbox bars sliding in, the footer row
// of unit icons round the selected unit with its arrows, the level title
// and the camera's caption) and the hint panel (a boxed text with buttons
// the script puts up for a while).
#include "core/config/Localize.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/Texture.h"
#include "game/hud/HudQueries.h"
#include "game/hud/WargameHUD.h"
#include "game/props/OracleCamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
	// The camera's flags the overlay reads and writes.
	constexpr INT CameraMoving = 1 << 0;
	constexpr INT CameraNoTitle = 1 << 1;
	constexpr INT CameraViewUp = 1 << 2;
	constexpr INT CameraOpening = 1 << 3;
	constexpr INT CameraViewUpAlt = 1 << 4;
	constexpr INT CameraNoFooter = 1 << 7;
	constexpr INT CameraWantsInspector = 1 << 9;

	// Seconds the footer row takes to slide in.
	constexpr FLOAT FooterSlideSeconds = 0.4f;
	constexpr FLOAT Pi = 3.14159265f;

	// Converts a copy and replaces only its alpha, so the camera's stored icon keeps its own.
	FCanvasIcon FooterIcon(const FHUDIcon& Icon, BYTE Alpha)
	{
		FCanvasIcon Out = CanvasIconOfHUDIcon(Icon);
		Out.Colour[3] = Alpha;
		return Out;
	}

	bool InsideNetworkCoop(const ALevelInfo* Level)
	{
		if (!Level || (Level->NetPlayMode != 2 && Level->NetPlayMode != 3))
			return false;
		// A networked level without a Game object counts as co-operative; with one, a name
		// containing "WargameSkirmish" rules it out.
		return !Level->Game || !strstr(Level->Game->GetName(), "WargameSkirmish");
	}
} // namespace

void AWargameHUD::DrawFooterUnit(UCanvas* Canvas, UOracleCamera* Camera, UObject* Unit, FLOAT& X, FLOAT& Y, FLOAT Scale, FLOAT Lower,
	FLOAT WideScale, BYTE Alpha)
{
	// Both start at -1, so a query that sets neither is rejected below. The ranges 0 to 5 and 0 to
	// 2 also guard the indexes into TypeIcons and StateIcons.
	INT Type = -1, Variant = -1;
	Camera->CallGetUnitFooterIconType(Type, Variant, Unit);
	if (Type < 0 || Type > 5 || Variant < 0 || Variant > 2)
		return;
	const FCanvasIcon State = FooterIcon(Camera->StateIcons[Variant], Alpha);
	Canvas->DrawHUDIcon(X, Y, State, FRotator(), Scale, Scale);
	FCanvasIcon TypeIcon = FooterIcon(Camera->TypeIcons[Type], Alpha);
	FLOAT TypeScale = Scale;
	// Types 1 and 2 take the backdrop's colour and a size of their own.
	if (Type == 1 || Type == 2)
	{
		memcpy(TypeIcon.Colour, State.Colour, sizeof(TypeIcon.Colour));
		TypeScale = WideScale;
	}
	// Y belongs to the caller, so the lowering is undone after the icon; otherwise each further
	// unit of the row would sit lower than the last.
	Y += Lower;
	Canvas->DrawHUDIcon(X, Y, TypeIcon, FRotator(), TypeScale, TypeScale);
	Y -= Lower;
}

void AWargameHUD::DrawTacticalOverlay(UOracleCamera* Camera, UCanvas* Canvas, INT Pass)
{
	if (!Camera || !Canvas || Camera->FooterUnits.Num == 0)
		return;
	// In network co-op the view opens three times as fast: 0.9 seconds become 0.3.
	FLOAT Duration = Camera->OpenDuration;
	if (InsideNetworkCoop(Level))
		Duration /= 3.f;
	// One clock serves both directions, so a view closed halfway through its opening slides back
	// from where it stands. It advances on each call, whatever the Pass.
	if (Camera->CameraFlags & CameraOpening)
		Camera->OpenTime = std::min(Camera->OpenTime + Camera->CameraDeltaTime, Duration);
	else
		Camera->OpenTime = std::max(Camera->OpenTime - Camera->CameraDeltaTime, 0.f);
	// A view that opens at once is open.
	const FLOAT T = Duration > 0.f ? Camera->OpenTime / Duration : 1.f;
	// The clamps above end exactly on 0 and on Duration, so comparing T with 0 and 1 is reliable.
	// The moving flag is cleared only once the view is fully closed and stays set while it is
	// open.
	if (!(Camera->CameraFlags & CameraOpening) && T == 0.f)
		Camera->CameraFlags &= ~CameraMoving;
	else
		Camera->CameraFlags |= CameraMoving;
	const bool Texts = T == 1.f && !(Camera->CameraFlags & CameraNoFooter);
	const FCanvasColour Fog;

	if (Pass == 0)
	{
		// The bars stay invisible until T reaches 0.9, start there at alpha 225 (0.9 * 249 + 1)
		// and end at 250.
		const BYTE BarAlpha = T < 0.9f ? 0 : (BYTE)(INT)(T * 249.f + 1.f);
		Canvas->SetDrawColour(0, 0, 0, BarAlpha);
		Canvas->SetCursorPosition(0.f, 0.f);
		if (HUDAtlas)
		{
			const FCanvasColour Bars = Canvas->DrawColourFloats();
			Canvas->DrawTile(HUDAtlas, Bars, Fog, 0, 0.f, 152.f, 480.f, 120.f, 0.f, 34.f, 64.f, 30.f, 0.f);
			// The upper bar is the lower bar's art given a half turn (0x8000 of 0x10000) about its
			// own centre, (240, 60).
			Canvas->DrawTileRotated(HUDAtlas, Bars, Fog, FRotator(0, 0x8000, 0), 0.f, 0.f, 480.f, 120.f, 0.f, 34.f, 64.f, 30.f, 0.f, 240.f, 60.f);
		}
		// The selected unit must be one of the footer's: a script-set index
		// outside them draws no row.
		const INT Count = Camera->FooterUnits.Num;
		const INT Selected = Camera->SelectedIndex;
		if (Texts && Selected >= 0 && Selected < Count)
		{
			const FLOAT Clock = Level ? Level->TimeSeconds : 0.f;
			// S eases from 0 to 1 over the slide, fast at first: after 0.1 of the 0.4 seconds it
			// is sin(22.5 degrees), about 0.38, and after 0.2 about 0.71.
			const FLOAT S = std::sin(std::clamp((Clock - Camera->FooterStartTime) / FooterSlideSeconds, 0.f, 1.f) * Pi / 2.f);
			Canvas->SetDrawColour(255, 255, 255, 255);
			Canvas->CurrentFont = HUDFont;
			FLOAT LetterW = 0.f, LetterH = 0.f;
			Canvas->TextSize("W", LetterW, LetterH, 1.1f * SpriteScaleX, 1.1f * SpriteScaleY);
			const FLOAT Slot = (Camera->FooterIconSpacing + 12) * SpriteScaleX;
			const FLOAT Centre = ReferenceWidth * 0.5f * HUDScaleX;
			// FooterSlide shifts the row at the start of a slide: a value of 1 starts it one slot
			// to the right, and the shift is gone when S reaches 1.
			const FLOAT FirstX = Centre + Camera->FooterSlide * (1.f - S) * Slot + 10.f;
			FLOAT X = FirstX;
			FLOAT Y = (ReferenceHeight - 36.f) * HUDScaleY - LetterH - Camera->FooterIconSpacing * 0.5f * SpriteScaleY;
			const FLOAT ArrowY = Y;
			// During a slide the selected unit grows from 0.75 to full size; without one it is at
			// full size at once.
			const FLOAT Q = Camera->FooterSlide == 0.f ? 1.f : S * 0.25f + 0.75f;
			DrawFooterUnit(Canvas, Camera, Camera->FooterUnits[Selected], X, Y, Q, 1.5f, 1.5f * Q, 255);
			// The sides: units fade out from 35 to 90 sprite units off the
			// centre and shrink in steps of 0.75.
			auto Side = [&](INT Units, INT Step, bool GrowsWithSlide) {
				// On the side named by the slide's sign, the nearest unit goes from 1 down to 0.75
				// as S rises, the reverse of the selected unit's growth.
				FLOAT Z = GrowsWithSlide ? (1.f - S) * 0.25f + 0.75f : 0.75f;
				for (INT j = 1; j <= Units; j++)
				{
					// The row wraps round. The second remainder is needed because % keeps a
					// negative sign: with 5 units, 0 selected and one step left, -1 % 5 is -1, and
					// adding 5 gives unit 4.
					UObject* Unit = Camera->FooterUnits[((Selected + Step * j) % Count + Count) % Count];
					INT Type = -1, Variant = -1;
					Camera->CallGetUnitFooterIconType(Type, Variant, Unit);
					// The type is asked before X moves, so that a unit without a valid icon is
					// left out and no gap stays in the row.
					if (Type >= 0 && Type <= 5 && Variant >= 0 && Variant <= 2)
					{
						X += Step * Slot;
						const FLOAT Off = (std::fabs(X - Centre) - 35.f * SpriteScaleX) / (55.f * SpriteScaleX);
						// Midway through the fade, 62.5 sprite units off the centre, Off is 0.5
						// and the alpha 127.
						const BYTE Alpha = (BYTE)(INT)(255.f * (1.f - std::clamp(Off, 0.f, 1.f)));
						DrawFooterUnit(Canvas, Camera, Unit, X, Y, Z, 1.f, 1.2f, Alpha);
					}
					Z = j == 1 ? Z * 0.75f : 0.75f;
				}
			};
			// An even count puts the extra unit on the left: 6 units give 2 on the right and 6 - 1
			// - 2 = 3 on the left. A single unit has no sides.
			const INT Right = (Count - 1) / 2;
			Side(Right, 1, Camera->FooterSlide < 0.f);
			// Side moves X through its capture, so the left side needs the row's start again.
			X = FirstX;
			Side(Count - 1 - Right, -1, Camera->FooterSlide > 0.f);
			Canvas->SetDrawColour(255, 255, 255, 127);
			if (HUDAtlas)
			{
				const FCanvasColour Arrows = Canvas->DrawColourFloats();
				const FLOAT RightX = (ReferenceWidth * 0.5f + 150.f) * HUDScaleX, LeftX = (ReferenceWidth * 0.5f - 150.f) * HUDScaleX;
				// Both arrows are the same sprite, turned a quarter one way (0x4000) and the other
				// (0xC000), each about a point inside itself.
				Canvas->DrawTileRotated(HUDAtlas, Arrows, Fog, FRotator(0, 0x4000, 0), RightX, ArrowY, 15.f, 9.f, 8.f, 88.f, 12.f, 8.f, 0.f, RightX + 7.f,
					ArrowY + 4.f);
				Canvas->DrawTileRotated(HUDAtlas, Arrows, Fog, FRotator(0, 0xC000, 0), LeftX, ArrowY, 15.f, 9.f, 8.f, 88.f, 12.f, 8.f, 0.f, LeftX + 7.f,
					ArrowY + 4.f);
			}
		}
	}
	if ((Camera->CameraFlags & CameraWantsInspector) && (Camera->CameraFlags & CameraViewUp) && !(Camera->CameraFlags & CameraNoFooter))
	{
		struct
		{
			AHUD* HUD;
		} Parms = {this};
		CallEventWith(Camera, FName("SelectionInspectorUpdate", FNAME_Add), &Parms, sizeof(Parms));
	}
	if (Pass == 1 && Texts)
	{
		Canvas->CurrentFont = HUDFont;
		Canvas->DrawStyle = 5;
		Canvas->SetDrawColour(255, 255, 255, 255);
		FLOAT W = 0.f, H = 0.f;
		if (!(Camera->CameraFlags & CameraNoTitle) && Level)
		{
			// The title is fetched before it is measured, so that the centring fits the text that
			// is drawn.
			if (Level->LevelFlags & ALevelInfo::bIconsAskSubUnit)
				Level->Title = Localize("LevelInfo0", "Title", *Level->LocalizationName, nullptr, 1);
			Canvas->TextSize(*Level->Title, W, H, 2.2f * SpriteScaleX, 2.2f * SpriteScaleY);
			Canvas->SetCursorPosition((480.f - W) * 0.5f * HUDScaleX, 24.f * HUDScaleY);
			Canvas->DrawText(*Level->Title, 0, 2.2f * SpriteScaleX, 2.2f * SpriteScaleY);
		}
		Canvas->TextSize(*Camera->Caption, W, H, 1.1f, 1.1f);
		// The caption uses plain canvas positions: a text 20 high starts at 272 - 20 - 12 = 240.
		Canvas->SetCursorPosition((480.f - W) * 0.5f + 8.f, 272.f - H - 12.f);
		Canvas->DrawText(*Camera->Caption, 0, 1.1f, 1.1f);
	}
	// The cursor is left where the next drawer continues.
	Canvas->SetDrawColour(255, 255, 255, (BYTE)(INT)(T * 254.f + 1.f));
	const FLOAT Closed = ReferenceHeight * HUDScaleX - Camera->ResultY0;
	Canvas->SetCursorPosition(Camera->ResultX * HUDScaleX,
		Closed + T * ((ReferenceHeight - 56.f) * HUDScaleY * Camera->ResultYScale - ReferenceHeight * HUDScaleX - Camera->ResultY0));
}

void AWargameHUD::DrawHintPanel(UCanvas* Canvas, INT Pass)
{
	const FLOAT SavedScaleX = HUDScaleX, SavedScaleY = HUDScaleY;
	HUDScaleX = HUDScaleY = 1.f;
	// The inner function has several early returns; restoring the scales out here covers all of
	// them.
	DrawHintPanelUnscaled(Canvas, Pass);
	HUDScaleX = SavedScaleX;
	HUDScaleY = SavedScaleY;
}

void AWargameHUD::DrawHintPanelUnscaled(UCanvas* Canvas, INT Pass)
{
	// A negative HintDuration means that there is no hint, while 0 means one without a time limit,
	// as the expiry test below asks for more than 0.
	if (!Canvas || !Level || (Level->LevelFlags & ALevelInfo::bSuppressHUDTexts) || HintDuration < 0.f)
		return;
	if (PlayerOwner)
	{
		struct
		{
			UBOOL ReturnValue;
		} Dead = {0};
		// The hint is held back only if the event ran and answered true; a call that fails counts
		// as alive.
		if (CallEventWith(PlayerOwner, FName("IsDead", FNAME_Add), &Dead, sizeof(Dead)) && Dead.ReturnValue)
			return;
	}
	// Expiry is tested before the view, so a hint also runs out while the player is in the other
	// view. The -1 set here makes later calls return at the top.
	if (HintDuration > 0.f && Level->TimeSeconds - HintStart > HintDuration)
	{
		HintText = FString();
		HintStart = -1.f;
		HintDuration = -1.f;
		return;
	}
	// The hint shows only in its own view.
	UOracleCamera* Camera = PlayerOwner ? HudPlayerQueries->GetOracleCamera(PlayerOwner) : nullptr;
	const bool Tactical = Camera && (Camera->CameraFlags & (CameraViewUp | CameraViewUpAlt));
	if (Tactical != ((WargameHUDFlags & bTacticalHint) != 0))
		return;
	// The hint's glyphs come from the level's sheet; a level without one
	// keeps the HUD's own sheets rather than losing them.
	if (Level->HintGlyphTexture)
	{
		GlyphTextureA = Level->HintGlyphTexture;
		GlyphTextureB = Level->HintGlyphTexture;
	}
	const TCHAR* Text = *HintText;
	// A text that opens with byte 27 and P or p asks for a picture beside it. G is that picture's
	// width, or 0 when there are no icon glyphs.
	const bool Picture = Text[0] == 27 && (Text[1] == 'P' || Text[1] == 'p');
	const FLOAT G = Picture && IconGlyphs.Num > 0 ? (FLOAT)IconGlyphs[0].Width : 0.f;
	FLOAT X = Picture ? 140.f + G : 111.f, Y = Picture ? 70.f : 20.f, W = Picture ? 520.f - G : 448.f, H = 0.f;
	Canvas->CurrentFont = HUDFont;
	Canvas->DrawStyle = 5;
	const FCanvasColour Fog;
	if (Pass == 0 || Pass == -1)
	{
		// This call only measures: it replaces X, Y, W and H with the room the lines take, and the
		// box is built from those.
		DrawTextBoundedWithButtons(Canvas, Text, 1, 0, X, Y, W, 1.f, 1.f, H, 0);
		// Text and picture are centred together. With W 300 and G 40 the text starts at 240 - 150
		// + 20 = 110, and the backdrop runs from 55 to 425, evenly about 240.
		HintBoxX = 240.f - W * 0.5f + (Picture ? G * 0.5f : 0.f);
		HintBoxW = W;
		HintBoxY = Y - 10.f;
		const FLOAT X0 = HintBoxX - 15.f - G, Y0 = Y - 15.f;
		Canvas->SetDrawColour(26, 20, 14, 180);
		if (PlainTexture)
			Canvas->DrawTileTiledClip(PlainTexture, X0, Y0, W + 30.f + G, H + (Picture ? 30.f : 5.f) + 10.f, 10.f, 10.f, 10.f, 10.f);
		if (Picture && GlyphTextureB && IconGlyphs.Num > 0)
		{
			const FHUDGlyph& Glyph = IconGlyphs[0];
			Canvas->SetDrawColour(255, 255, 255, 255);
			Canvas->DrawTile(GlyphTextureB, Canvas->DrawColourFloats(), Fog, 0, X0, Y0, (FLOAT)Glyph.Width, (FLOAT)Glyph.Height, (FLOAT)Glyph.U,
				(FLOAT)Glyph.V, (FLOAT)Glyph.Width, (FLOAT)Glyph.Height, 0.f);
		}
		Canvas->SetDrawColour(255, 255, 255, 255);
		FLOAT BX = HintBoxX, BY = HintBoxY, BW = HintBoxW, BH = 0.f;
		DrawTextBoundedWithButtons(Canvas, Text, 1, 0, BX, BY, BW, 1.f, 1.f, BH, 1);
	}
	if (Pass == 1 || Pass == -1)
	{
		Canvas->SetDrawColour(HUDColor.R, HUDColor.G, HUDColor.B, HUDColor.A);
		// The place comes from the members that the box pass stored, so pass 0 must have run for
		// this hint. Copies are passed because the call writes to its arguments.
		FLOAT BX = HintBoxX, BY = HintBoxY, BW = HintBoxW, BH = 0.f;
		DrawTextBoundedWithButtons(Canvas, Text, 1, 0, BX, BY, BW, 1.f, 1.f, BH, 2);
	}
}
