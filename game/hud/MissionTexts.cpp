// The wargame HUD's text and full-screen layers that the mission's script
// starts by setting fields and leaves to the HUD to time out: the
// objective panel, the full-screen fades and overlay picture, the level's
// title card and the free text box.
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/render/RenderInterface.h"
#include "engine/render/Texture.h"
#include "game/hud/HudPackage.h"
#include "game/hud/WargameHUD.h"

namespace
{
	// The objective panel's box on the 480 x 272 screen, and how far it
	// moves up beside the selection panel (HUDMode 2).
	constexpr FLOAT ObjectiveX = 111.f, ObjectiveY = 238.f, ObjectiveW = 258.f;
	constexpr FLOAT SelectionLift = 48.f;
	// The title card: the widest line, and the second and third lines'
	// share of the title's scale.
	constexpr FLOAT TitleMaxWidth = 592.f, TitleScaleStep = 0.1f, TitleSubScale = 0.8f;

	// A fade's alpha at t (0 to 1): 1 to 254.
	BYTE FadeAlpha(FLOAT T)
	{
		// T of 0 gives 1, 0.5 gives 127 and 1 gives 254, so a running fade stays apart from the
		// 255 that the callers use for a finished one.
		return (BYTE)(FloatToIntTruncate(T * 253.f + 1.f) & 0xFF);
	}

	// A title card line's size as one line: the card's lines never wrap
	// (a line wider than the screen runs past its edges).
	void TitleLineSize(UCanvas* Canvas, const FString& Line, FLOAT Scale, FLOAT& W, FLOAT& H)
	{
		INT Width = 0, Height = 0;
		Canvas->GetTextSize(Canvas->CurrentFont, Width, Height, *Line, Scale, Scale);
		W = (FLOAT)Width;
		H = (FLOAT)Height;
	}

	// Asks the viewport's actor through its script event "IsDead". The result starts at 0, so it
	// reads as alive unless the event writes something else; no canvas or no viewer also counts as
	// not dead.
	bool ViewerIsDead(UCanvas* Canvas)
	{
		AActor* Viewer = Canvas ? ClientLink->GetViewportActor(Canvas->Viewport) : nullptr;
		if (!Viewer)
			return false;
		struct
		{
			UBOOL ReturnValue;
		} Parms = {0};
		CallEventWith(Viewer, FName("IsDead", FNAME_Add), &Parms, sizeof(Parms));
		return Parms.ReturnValue != 0;
	}
} // namespace

void AWargameHUD::EndObjectivePanel()
{
	ObjectiveMessage = FString();
	// The negative duration is what DrawObjectivePanel takes to mean that there is no panel.
	ObjectiveStart = -1.f;
	ObjectiveDuration = -1.f;
	ObjectiveKind = 0;
	WargameHUDFlags &= ~bObjectivePanelActive;
	HUDFlags &= ~bObjectivePanelShown;
}

void AWargameHUD::DrawObjectivePanel(UCanvas* Canvas, INT Pass)
{
	if (!(WargameHUDFlags & bTextsLoaded))
		LoadLocalizedTexts();
	// These cases only hide the panel. Its start time and duration stay, so it comes back if time
	// is left once the cause has gone.
	if ((Level && (Level->LevelFlags & ALevelInfo::bSuppressHUDTexts)) || ViewerIsDead(Canvas) || ObjectiveDuration < 0.f)
	{
		HUDFlags &= ~bObjectivePanelShown;
		return;
	}
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// A duration of 0 never times out. With a start of 100 and a duration of 5, the panel ends in
	// the first frame after 105. This stands before the canvas check, so the panel also expires
	// when nothing is drawn.
	if (ObjectiveDuration > 0.f && Now - ObjectiveStart > ObjectiveDuration)
	{
		EndObjectivePanel();
		return;
	}
	if (!Canvas)
		return;
	HUDScaleX = HUDScaleY = 1.f;
	Canvas->CurrentFont = HUDFont;
	FLOAT CharW = 0.f, L = 0.f;
	Canvas->TextSize("W", CharW, L, 1.f, 1.f);
	Canvas->DrawStyle = 5;
	HUDFlags |= bObjectivePanelShown;
	const FLOAT Top = HUDMode == 2 ? ObjectiveY - SelectionLift : ObjectiveY;
	const bool Header = ObjectiveKind >= 1 && ObjectiveKind <= 3;
	// Pass 0 draws the frame, pass 1 the text, and -1 both in one call, frame first so that the
	// text lies over it.
	if (Pass == 0 || Pass == -1)
	{
		FLOAT X = ObjectiveX, Y = Top, W = ObjectiveW, H = 0.f;
		// The last argument is 1 here and 0 in the text pass. The frame below is built from the
		// values this call leaves in X, Y, W and H, so it has to come first.
		Canvas->DrawTextBounded(*ObjectiveMessage, 1, 2, X, Y, W, H, 1.f, 1.f, 1);
		if (Header)
		{
			// The header line is added at the top: Y goes up by as much as H grows, which leaves
			// the lower edge in place.
			Y -= L;
			H += L;
		}
		// In this mode Top has moved from 238 to 190, and the frame grows by the same 48 to reach
		// down behind the picture.
		if (HUDMode == 2)
			H += SelectionLift;
		Canvas->SetDrawColour(26, 20, 14, 178);
		DrawColouredTile(Canvas, HUDAtlas, X - 15.f, Y - 15.f, W + 30.f, H + 30.f, 10.f, 10.f, 10.f, 10.f);
		if (HUDMode == 2)
		{
			Canvas->SetDrawColour(255, 255, 255, 255);
			// Y - 15 + H + 30 is the frame's lower edge. The picture starts 40 above it and is 34
			// high, which leaves 6 below; its left edge is at 224.
			DrawColouredTile(Canvas, PlainTexture, ObjectiveX + (ObjectiveW - 32.f) * 0.5f, Y - 15.f + H + 30.f - 40.f, 34.f, 34.f, 129.f, 176.f, 34.f,
				34.f);
		}
	}
	if (Pass == 1 || Pass == -1)
	{
		Canvas->SetDrawColour(255, 255, 255, 255);
		FLOAT X = ObjectiveX, Y = Top, W = ObjectiveW, H = 0.f;
		Canvas->DrawTextBounded(*ObjectiveMessage, 1, 2, X, Y, W, H, 1.f, 1.f, 0);
		const FLOAT HeaderY = Y - 1.25f * L;
		// Entry 0 is null and must not be printed; Header limits ObjectiveKind to 1 to 3 before
		// the table is read.
		const FString* Texts[] = {nullptr, &strNewObj, &strObjComplete, &strObjFailed};
		if (Header)
			Canvas->DrawTextJustified(1, ObjectiveX, HeaderY, ObjectiveX + ObjectiveW, HeaderY + L, 1.f, 1.f, "%s", **Texts[ObjectiveKind]);
	}
}

void AWargameHUD::DrawScreenFades(UCanvas* Canvas)
{
	// The layers here draw at scale 1, and the caller's scales are put back at the end. An early
	// return added between would lose them.
	const FLOAT ScaleXBefore = HUDScaleX, ScaleYBefore = HUDScaleY;
	HUDScaleX = HUDScaleY = 1.f;
	if ((HUDFlags & bShowScoreboard) && (JexHUDFlags & bFadesMessageList))
		DrawMessageList(Canvas, -1);
	GHUDBlackTexture = FadeTexture;
	if (Level && Canvas)
	{
		// A network game keeps its view: no full-screen fade.
		if (Level->NetPlayMode != 0)
			Level->ScreenFadeState = 0;
		const FLOAT Now = Level->TimeSeconds;
		// -1 means that no tile is drawn, which is different from a fade at its weakest alpha.
		INT Alpha = -1;
		if (Level->ScreenFadeState == 1)
		{
			// State 1 darkens the screen and passes to state 3, which holds it fully covered. With
			// a start of 10 and a duration of 2, T is 0.5 at time 11. A duration of 0 counts as
			// finished and avoids the division.
			const FLOAT T = Level->ScreenFadeDuration > 0.f ? (Now - Level->ScreenFadeStart) / Level->ScreenFadeDuration : 1.f;
			if (T < 1.f)
				Alpha = FadeAlpha(T);
			else
			{
				Level->ScreenFadeState = 3;
				Alpha = 255;
			}
		}
		else if (Level->ScreenFadeState == 2)
		{
			// State 2 runs the same ramp backwards and ends in state 0, with no tile in that last
			// frame.
			const FLOAT T = Level->ScreenFadeDuration > 0.f ? 1.f - (Now - Level->ScreenFadeStart) / Level->ScreenFadeDuration : 0.f;
			if (T <= 0.f)
				Level->ScreenFadeState = 0;
			else
				Alpha = FadeAlpha(T);
		}
		else if (Level->ScreenFadeState == 3)
			Alpha = 255;
		if (Alpha >= 0)
		{
			Canvas->DrawStyle = 5;
			Canvas->SetDrawColour(255, 255, 255, (BYTE)Alpha);
			DrawColouredTile(Canvas, GHUDBlackTexture, 0.f, 0.f, 640.f, 480.f, 0.f, 0.f, 640.f, 480.f);
		}
		// Drawn after the fade, so the overlay picture stays visible over a covered screen.
		// DrawOverlay reads Level unchecked and relies on the test above.
		DrawOverlay(Canvas);
	}
	HUDScaleX = ScaleXBefore;
	HUDScaleY = ScaleYBefore;
}

void AWargameHUD::DrawOverlay(UCanvas* Canvas)
{
	if (Level->OverlayState == 0 || !Level->OverlayMaterial)
		return;
	const FLOAT Now = Level->TimeSeconds;
	INT Alpha = 255;
	if (Level->OverlayState == 1)
	{
		// The numbering is the reverse of the screen fade's: here state 1 fades out and state 2
		// fades in.
		const FLOAT T = Level->OverlayFadeDuration > 0.f ? 1.f - (Now - Level->OverlayFadeStart) / Level->OverlayFadeDuration : 0.f;
		if (T <= 0.f)
		{
			// Faded out: the next overlay brings its picture again.
			Level->OverlayState = 0;
			Level->OverlayMaterial = nullptr;
			return;
		}
		Alpha = FadeAlpha(T);
	}
	else if (Level->OverlayState == 2)
	{
		// Once faded in, Alpha keeps its starting 255 and state 3 holds the picture from then on.
		const FLOAT T = Level->OverlayFadeDuration > 0.f ? (Now - Level->OverlayFadeStart) / Level->OverlayFadeDuration : 1.f;
		if (T < 1.f)
			Alpha = FadeAlpha(T);
		else
			Level->OverlayState = 3;
	}
	Canvas->DrawStyle = 5;
	Canvas->SetDrawColour(255, 255, 255, (BYTE)Alpha);
	UMaterial* Picture = Level->OverlayMaterial;
	DrawColouredTile(Canvas, Picture, Level->OverlayX, Level->OverlayY, Level->OverlayWidth, Level->OverlayHeight, 0.f, 0.f,
		(FLOAT)Picture->GetUSize(), (FLOAT)Picture->GetVSize());
}

void AWargameHUD::DrawTitleCard(UCanvas* Canvas)
{
	if (!Level || !Canvas || Level->TitleCardState == 0)
		return;
	const FLOAT Now = Level->TimeSeconds;
	FLOAT T = 1.f;
	if (Level->TitleCardState == 1)
	{
		// Tiles still waiting in the batcher are sent before the clear; sent later, they would
		// appear on top of it.
		Canvas->FlushBatcher();
		if (FRenderInterface* Interface = ClientLink->GetViewportRenderInterface(Canvas->Viewport))
			Interface->Clear(1, 0xFF000000u, 1);
		Canvas->SetDrawColour(0, 0, 0, 255);
		DrawColouredTile(Canvas, PlainTexture, 0.f, 0.f, 480.f, 272.f, 10.f, 10.f, 10.f, 10.f);
		T = Level->TitleCardFade > 0.f ? (Now - Level->TitleCardStart) / Level->TitleCardFade : 1.f;
		if (T >= 1.f)
		{
			T = 1.f;
			Level->TitleCardState = 3;
		}
	}
	else if (Level->TitleCardState == 2)
	{
		T = Level->TitleCardFade > 0.f ? 1.f - (Now - Level->TitleCardStart) / Level->TitleCardFade : 0.f;
		if (T <= 0.f)
		{
			T = 0.f;
			// The end of the card also sets this level flag and closes the objective panel, so
			// state 0 must be entered through here for both to happen.
			Level->LevelFlags |= ALevelInfo::bSoundBeginPlay;
			Level->TitleCardState = 0;
			EndObjectivePanel();
		}
	}
	// Returns before the full-screen mode is pushed, so push and pop stay paired.
	if (T <= 0.f)
		return;
	Canvas->PushFullScreenMode();
	Canvas->CurrentFont = BigFont;
	const BYTE Alpha = FadeAlpha(T);
	Canvas->SetDrawColour(255, 255, 255, Alpha);
	Canvas->DrawStyle = 5;
	// The flag limits the lookup of these two texts to one run, after which the level's stored
	// copies are used.
	if (GLocalizeTitle)
	{
		Level->Title = Level->S_Localize("Title", "", "LevelInfo0");
		Level->TitleLocation = Level->S_Localize("TitleLocation", "", "LevelInfo0");
		GLocalizeTitle = false;
	}
	// The title shrinks until it fits; the lines under it stay at 0.8 of
	// its scale and shrink it further when they are wider still.
	FLOAT Scale = 1.f, W = 0.f, H = 0.f;
	TitleLineSize(Canvas, Level->Title, Scale, W, H);
	// If width follows scale, a title 700 wide at scale 1 is measured at 630, then 560, and stops
	// at 0.8. The lower bound on Scale ends the loop for a title that never fits.
	while (W > TitleMaxWidth && Scale > TitleScaleStep)
	{
		Scale -= TitleScaleStep;
		TitleLineSize(Canvas, Level->Title, Scale, W, H);
	}
	Canvas->SetCursorPosition((480.f - W) * 0.5f, 136.f - 1.5f * H);
	Canvas->ClippedPrint(Canvas->CurrentFont, *Level->Title, Scale, Scale);
	Canvas->SetDrawColour(220, 40, 40, Alpha);
	// The rule under the title is cut to whole pixels: W 200 and H 20 give x 147, y 126 and width
	// 190.
	DrawColouredTile(Canvas, PlainTexture, (FLOAT)(INT)((480.f - 0.925f * W) * 0.5f), (FLOAT)((INT)(136.f - 0.64f * H + 5.f) - 2),
		(FLOAT)(INT)(0.95f * W), 3.f, 10.f, 10.f, 10.f, 10.f);
	Canvas->SetDrawColour(255, 255, 255, Alpha);
	const FString Day = Level->S_Localize("TitleDay", "", "LevelInfo0");
	const FString Date = Level->S_Localize("TitleDate", "", "LevelInfo0");
	const FString Lines[2] = {Level->TitleLocation, Day + " " + Date};
	const FLOAT LineY[2] = {-0.5f, 0.5f};
	for (INT i = 0; i < 2; i++)
	{
		FLOAT Sub = TitleSubScale * Scale;
		TitleLineSize(Canvas, Lines[i], Sub, W, H);
		// The title is already printed, so lowering Scale here affects this line and the one after
		// it.
		while (W > TitleMaxWidth && Scale > TitleScaleStep)
		{
			Scale -= TitleScaleStep;
			Sub = TitleSubScale * Scale;
			TitleLineSize(Canvas, Lines[i], Sub, W, H);
		}
		Canvas->SetCursorPosition((480.f - W) * 0.5f, 136.f + LineY[i] * H);
		Canvas->ClippedPrint(Canvas->CurrentFont, *Lines[i], Sub, Sub);
	}
	Canvas->PopFullScreenMode();
}

void AWargameHUD::DrawTextBox(UCanvas* Canvas)
{
	// An empty text is what turns the box off.
	if (!Canvas || TextBoxText.Len() == 0)
		return;
	Canvas->CurrentFont = HUDFont;
	Canvas->DrawStyle = 5;
	Canvas->SetDrawColour(26, 20, 14, 178);
	DrawColouredTile(Canvas, PlainTexture, TextBoxX - 15.f, TextBoxY - 10.f, TextBoxW + 30.f, TextBoxH + 20.f, 10.f, 10.f, 10.f, 10.f);
	Canvas->SetDrawColour(255, 255, 255, 255);
	// Local copies are handed over, so the call cannot change the TextBox fields that place the
	// box in the next frame.
	FLOAT X = TextBoxX, Y = TextBoxY, W = TextBoxW, H = TextBoxH;
	Canvas->DrawTextBounded(*TextBoxText, 0, 0, X, Y, W, H, 1.f, 1.f, 0);
}
