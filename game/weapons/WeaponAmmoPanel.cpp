// The game weapon's ammunition panel on the HUD: the panel behind the clip
// icon, then the rounds in the clip and in reserve, fading for three
// seconds after the count last changed. A clip of two rounds or fewer
// shows in red.
#include "game/weapons/JexWeapon.h"
#include "core/containers/String.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"

#include <algorithm>

namespace
{
	constexpr FLOAT FadeSeconds = 3.f;
	// The panel, its size (42 tall at the HUD's 0.5666667) and its border.
	constexpr FLOAT PanelX = 380.f, PanelY = 234.f;
	constexpr FLOAT PanelWidth = 75.f, PanelHeight = 42.f * 0.5666667f;
	constexpr FLOAT PanelBorder = 10.f;
	// Where the HUD draws the clip icon next; the two counts.
	constexpr FLOAT ClipIconX = 396.f, ClipIconY = 244.8f;
	constexpr FLOAT ClipTextX = 403.f, ClipTextY = 236.f, ClipTextScale = 1.4175f;
	constexpr FLOAT ReserveTextX = 422.f, ReserveTextY = 245.f, ReserveTextScale = 1.134f;
	constexpr INT LowClip = 2;

	struct FPanelColour
	{
		BYTE R, G, B;
	};
	constexpr FPanelColour PanelColour = {26, 20, 14};
	constexpr FPanelColour CountColour = {228, 220, 197};
	constexpr FPanelColour LowColour = {185, 48, 38};

	// The alpha that falls from 255 by Drop over the fade, and rests at
	// Rest after it. A change stamped in the future counts as now.
	BYTE FadedAlpha(FLOAT Elapsed, FLOAT Drop, BYTE Rest)
	{
		if (Elapsed > FadeSeconds)
			return Rest;
		return (BYTE)std::clamp(FloatToIntTruncate(255.f - Drop * std::max(Elapsed, 0.f) / FadeSeconds), 0, 255);
	}

	void SetCountColour(UCanvas* Canvas, INT Clip, BYTE Alpha)
	{
		if (Clip > LowClip)
			Canvas->SetDrawColour(CountColour.R, CountColour.G, CountColour.B, Alpha);
		else
			Canvas->SetDrawColour(LowColour.R, LowColour.G, LowColour.B, 255);
	}
}

void AjexWeapon::DrawAmmoCount(UCanvas* Canvas, UMaterial* Icon, INT Pass)
{
	if (!Canvas)
		return;
	const FLOAT Elapsed = (Level ? Level->TimeSeconds : 0.f) - LastAmmoChangeTime;
	if (Pass == 0)
	{
		const BYTE Alpha = FadedAlpha(Elapsed, 104.f, 151);
		Canvas->SetDrawColour(PanelColour.R, PanelColour.G, PanelColour.B, Alpha);
		Canvas->SetCursorPosition(PanelX, PanelY);
		if (Icon)
			Canvas->DrawTileAtCursor(Icon, PanelWidth, PanelHeight, PanelBorder, PanelBorder, PanelBorder, PanelBorder);
		SetCountColour(Canvas, ClipAmt, Alpha);
		Canvas->SetCursorPosition(ClipIconX, ClipIconY);
		return;
	}
	const BYTE Alpha = FadedAlpha(Elapsed, 55.f, 200);
	SetCountColour(Canvas, ClipAmt, Alpha);
	Canvas->SetCursorPosition(ClipTextX, ClipTextY);
	Canvas->DrawText(*FString::Printf("%d", ClipAmt), 0, ClipTextScale, ClipTextScale);
	const INT Reserve = Ammo[0] ? Ammo[0]->AmmoAmount : 0;
	SetCountColour(Canvas, ClipAmt, Alpha);
	Canvas->SetCursorPosition(ReserveTextX, ReserveTextY);
	Canvas->DrawText(*FString::Printf("%d", Reserve), 0, ReserveTextScale, ReserveTextScale);
}
