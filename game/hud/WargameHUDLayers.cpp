// The wargame HUD's layers as its frame calls them. The weapon's own
// ammunition panel is drawn here, the compass and beacons in Compass.cpp;
// the other weapon panels and messages, the objective panel's box and texts, title
// card, fades and text boxes, damage
// flashes, voice and timed icons, the free-lock indicator, shared commands
// and the selection panel are layers still to come, each drawing nothing
// until it is built.
#include "engine/pawn/Pawn.h"
#include "engine/render/Texture.h"
#include "game/hud/WargameHUD.h"
#include "game/weapons/JexWeapon.h"

namespace
{
	AjexWeapon* HeldGameWeapon(APawn* Pawn)
	{
		return Pawn ? Cast<AjexWeapon>(Pawn->Weapon) : nullptr;
	}
} // namespace

void AWargameHUD::DrawWeaponPanels(UCanvas* Canvas, INT Pass)
{
	if (Pass == 0)
		if (AjexWeapon* Weapon = HeldGameWeapon(PawnOwner))
			Weapon->DrawAmmoCount(Canvas, HUDAtlas, 0);
	// The context-use message, while the script keeps it up.
	if (ContextMessageActive)
	{
		JexHUDFlags |= bContextMessageShowing;
		DrawContextMessage(Canvas, Pass);
	}
	else
		JexHUDFlags &= ~bContextMessageShowing;
}

void AWargameHUD::DrawWeaponPanelsAfter(UCanvas* Canvas)
{
	if (AjexWeapon* Weapon = HeldGameWeapon(PawnOwner))
		Weapon->DrawAmmoCount(Canvas, PlainTexture, 1);
}

void AWargameHUD::DrawGrenadeMessage(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::DrawMessageSlot(UCanvas* Canvas, INT Pass)
{
	(void)Canvas;
	(void)Pass;
}

void AWargameHUD::DrawDamageFlashes(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::DrawVoiceIcons(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::DrawTimedIcons(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::DrawFreeLockIndicator(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::CheckSharedCommand(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::DrawScreenFades(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::DrawTitleCard(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::DrawTextBox(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::DrawStatusLine(UCanvas* Canvas)
{
	(void)Canvas;
}

void AWargameHUD::DrawSelectionPanel(UCanvas* Canvas)
{
	(void)Canvas;
}
