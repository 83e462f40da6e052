// The wargame HUD's player-status layers: the weapon's ammunition panel,
// the grenade panel, the pickup offer and the grenade message, the list of
// timed messages and the corner status line. Boxes are drawn in pass 0 and
// texts in pass 1, so that every box of the frame lies under every text.
#include "core/config/Localize.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/Canvas.h"
#include "engine/pawn/Controllers.h"
#include "engine/render/Texture.h"
#include "game/hud/HudPackage.h"
#include "game/hud/WargameHUD.h"
#include "game/pawns/Infantry.h"
#include "game/weapons/JexWeapon.h"

#include <algorithm>

namespace
{
	// The grenade panel's corner on the 640 x 480 layout, and its count's
	// scale.
	constexpr FLOAT GrenadePanelX = 553.f, GrenadePanelY = 357.f;
	constexpr FLOAT GrenadeCountScale = 1.376f;
	constexpr INT LowGrenades = 2;
	// The pickup offer's action kinds: a named item, a pickup without one.
	constexpr INT PickupNamed = 29, PickupUnnamed = 30;
	// A soldier's offer flags are tested against these bits, while the two kinds above are the
	// values handed to the script event.
	constexpr INT PickupNamedFlag = 1 << 5, PickupUnnamedFlag = 1 << 6;

	// A pawn that is not an AInfantry gives null, so the callers test the result before they read
	// any soldier field.
	AjexPawn* Soldier(APawn* Pawn)
	{
		return Cast<AInfantry>(Pawn);
	}

	bool MansTurret(const AjexPawn* Pawn)
	{
		return Pawn && Pawn->Turret;
	}

	// The soldier's grenade slot when it holds a grenade.
	AjexWeapon* GrenadeOf(const AjexPawn* Pawn)
	{
		AjexWeapon* Slot = Pawn ? Cast<AjexWeapon>(Pawn->GrenadeWeapon) : nullptr;
		// A slot that holds another weapon gives null here. DrawWeaponPanels relies on that to
		// tell a second weapon, which shows ammunition, from a grenade.
		return Slot && (Slot->JexWeaponFlags & AjexWeapon::bIsGrenade) ? Slot : nullptr;
	}

	FString ContextMessageOf(AWargameHUD* HUD)
	{
		struct
		{
			FString ReturnValue;
		} Parms;
		// The event writes its result into Parms, so the struct must match the event's parameter
		// layout: one string and nothing else.
		CallEventWith(HUD, JEXHUD_GetContextMessage, &Parms, sizeof(Parms));
		return Parms.ReturnValue;
	}
} // namespace

void AWargameHUD::DrawWeaponPanels(UCanvas* Canvas, INT Pass)
{
	AjexPawn* Pawn = Soldier(PawnOwner);
	const bool PanelsShown = !(HUDFlags & bHidePlayerPanels);
	// Only the box half is drawn here. The pass 1 half of the held weapon's panel comes from
	// DrawWeaponPanelsAfter.
	if (Pass == 0 && PanelsShown && !MansTurret(Pawn))
		if (AjexWeapon* Weapon = PawnOwner ? Cast<AjexWeapon>(PawnOwner->Weapon) : nullptr)
			Weapon->DrawAmmoCount(Canvas, HUDAtlas, 0);
	if (Pawn && Pawn->GrenadeWeapon && PanelsShown)
	{
		// A game weapon in the slot shows its ammunition; a grenade has the
		// grenade panel alone (its panel would lie over the held weapon's).
		if (AjexWeapon* Slot = Cast<AjexWeapon>(Pawn->GrenadeWeapon); Slot && !GrenadeOf(Pawn))
			Slot->DrawAmmoCount(Canvas, PlainTexture, Pass);
		// The panel's argument is 0 because this call draws the box and icon;
		// DrawWeaponPanelsAfter draws the count with 1.
		if (HUDMode == 0 || (HUDMode == 2 && Pass == 0))
			DrawGrenadePanel(Canvas, 0);
	}
	// DrawPickupMessage sets and reads the script's context message, so the offer waits while a
	// context message is up. It also needs HUDMode 0 and a soldier who is not at a turret.
	if (Pawn && (Pawn->PickupOfferFlags & (PickupNamedFlag | PickupUnnamedFlag)) && HUDMode == 0 && !ContextMessageActive && !MansTurret(Pawn))
		DrawPickupMessage(Canvas, Pass);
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
	AjexPawn* Pawn = Soldier(PawnOwner);
	// Without a game weapon in hand the function ends here, so the grenade count is not drawn
	// either.
	if (!Pawn || !Cast<AjexWeapon>(Pawn->Weapon))
		return;
	if (HUDMode == 0 || HUDMode == 2)
		DrawGrenadePanel(Canvas, 1);
	if (!(HUDFlags & bHidePlayerPanels) && !MansTurret(Pawn))
		Cast<AjexWeapon>(Pawn->Weapon)->DrawAmmoCount(Canvas, PlainTexture, 1);
}

void AWargameHUD::DrawColouredTile(UCanvas* Canvas, UMaterial* Material, FLOAT X, FLOAT Y, FLOAT XL, FLOAT YL, FLOAT U, FLOAT V, FLOAT UL, FLOAT VL)
{
	if (!Canvas || !Material)
		return;
	const FCanvasColour Fog;
	Canvas->DrawTile(Material, Canvas->DrawColourFloats(), Fog, 0, X, Y, XL, YL, U, V, UL, VL, 0.f);
}

void AWargameHUD::DrawGrenadePanel(UCanvas* Canvas, INT Pass)
{
	// SpriteScaleX takes the vertical scale, so square art stays square: 48 units become 27.2
	// pixels both ways. The scales are set before the tests below and so change even when nothing
	// is drawn.
	HUDScaleX = LayoutScaleX;
	HUDScaleY = SpriteScaleX = SpriteScaleY = LayoutScaleY;
	AjexPawn* Pawn = Soldier(PawnOwner);
	if (!Canvas || !Pawn || (Pawn->PawnFlags & AjexPawn::bManningTurret))
		return;
	AjexWeapon* Grenade = GrenadeOf(Pawn);
	if (!Grenade)
		return;
	// With the limit at 2, a count of 1 or 0 turns the icon and the number red.
	const bool Low = Grenade->AmmoCount < LowGrenades;
	if (Pass == 0)
	{
		Canvas->SetDrawColour(26, 20, 14, 175);
		DrawColouredTile(Canvas, HUDAtlas, GrenadePanelX * HUDScaleX, GrenadePanelY * HUDScaleY, 48.f * SpriteScaleX, 48.f * SpriteScaleY, 106.f, 88.f,
			20.f, 20.f);
		if (Low)
			Canvas->SetDrawColour(228, 48, 38, 255);
		else
			Canvas->SetDrawColour(228, 220, 197, 175);
		// The halving is done in integers: an icon 31 texels wide gives (48 - 31) / 2 = 8, so X is
		// (553 + 8) * 0.75 - 5 = 415.75. The offset is worked out for the plain size, and the
		// factor 1.6 below then enlarges the icon to the right and downwards.
		const FLOAT IconX = (GrenadePanelX + (FLOAT)((48 - Grenade->IconUL) / 2)) * HUDScaleX - 5.f;
		const FLOAT IconY = (GrenadePanelY + (FLOAT)((48 - Grenade->IconVL) / 2)) * HUDScaleY - 4.f;
		DrawColouredTile(Canvas, HUDAtlas, IconX, IconY, (FLOAT)Grenade->IconUL * SpriteScaleX * 1.6f, (FLOAT)Grenade->IconVL * SpriteScaleY * 1.6f,
			(FLOAT)Grenade->IconU, (FLOAT)Grenade->IconV, (FLOAT)Grenade->IconUL, (FLOAT)Grenade->IconVL);
		return;
	}
	if (Low)
		Canvas->SetDrawColour(185, 48, 38, 255);
	else
		Canvas->SetDrawColour(228, 220, 197, 175);
	UFont* FontBefore = Canvas->CurrentFont;
	Canvas->CurrentFont = HUDFont;
	// The count starts in the panel's lower right part, near (434.0, 215.9): 414.75 + 34 * 0.5667
	// across and 202.3 + 24 * 0.5667 down.
	Canvas->SetCursorPosition(GrenadePanelX * HUDScaleX + 34.f * SpriteScaleX, GrenadePanelY * HUDScaleY + 24.f * SpriteScaleY);
	Canvas->DrawText(*FString::Printf("%i", Grenade->AmmoCount), 0, GrenadeCountScale, GrenadeCountScale);
	Canvas->CurrentFont = FontBefore;
}

// The text is borrowed from the script: an event sets the pickup message, ContextMessageOf reads
// it back, and the last line removes it. The only early return comes before the set, so each set
// is matched by a removal.
void AWargameHUD::DrawPickupMessage(UCanvas* Canvas, INT Pass)
{
	AjexPawn* Pawn = Soldier(PawnOwner);
	if (!Canvas || !Pawn)
		return;
	Canvas->CurrentFont = HUDFont;
	struct
	{
		INT Kind;
	} Kind;
	FString Message;
	// When both offer flags are set, the named item wins.
	if (Pawn->PickupOfferFlags & PickupNamedFlag)
	{
		Kind.Kind = PickupNamed;
		// This must run before ContextMessageOf, which returns whatever message the script holds
		// at that moment.
		CallEventWith(this, JEXHUD_SetPickupMessage, &Kind, sizeof(Kind));
		const TCHAR* Name = Localize(*Pawn->PickupItemName, "PickupName", "jexinventory");
		Message = ContextMessageOf(this) + " " + Name + ".";
	}
	else
	{
		Kind.Kind = PickupUnnamed;
		CallEventWith(this, JEXHUD_SetPickupMessage, &Kind, sizeof(Kind));
		Message = ContextMessageOf(this);
	}
	ConvertToButtonizedMessage(Message);
	HUDScaleX = LayoutScaleX;
	HUDScaleY = SpriteScaleX = SpriteScaleY = LayoutScaleY;
	FLOAT TextW = 0.f, TextH = 0.f;
	Canvas->TextSize(*Message, TextW, TextH, LayoutScaleX, LayoutScaleY);
	FLOAT X = 0.f, Y = 177.4f * HUDScaleY, W = ReferenceWidth * HUDScaleX, H = ReferenceHeight * HUDScaleY;
	if (Pass == 0)
	{
		Canvas->SetDrawColour(26, 20, 14, 180);
		// For a reference width of 640 and a text 200 wide, the box starts at 157 - 60 = 97 and is
		// 200 + 90.7 wide. It ends near 388, about centred on 240.
		const FLOAT BoxX = (FLOAT)(INT)((ReferenceWidth - TextW - 20.f) * HUDScaleX * 0.5f) - 60.f;
		DrawColouredTile(Canvas, PlainTexture, BoxX, Y - 8.f, TextW + 160.f * SpriteScaleX, TextH * 6.f + 16.f * SpriteScaleY, 10.f, 10.f, 10.f, 10.f);
		Canvas->SetDrawColour(255, 255, 255, 255);
		// The button glyphs go with the box in pass 0 and the characters follow in pass 1, so the
		// two calls differ in their last argument.
		DrawTextBoundedWithButtons(Canvas, *Message, 1, 0, X, Y, W, 1.f, 1.f, H, 1);
	}
	else if (Pass == 1)
	{
		Canvas->SetDrawColour(228, 220, 197, 255);
		DrawTextBoundedWithButtons(Canvas, *Message, 1, 0, X, Y, W, 1.f, 1.f, H, 2);
	}
	CallEventWith(this, JEXHUD_RemovePickupMessage, nullptr, 0);
}

void AWargameHUD::DrawGrenadeMessage(UCanvas* Canvas)
{
	if (!Canvas || !PlayerOwner || !(PlayerOwner->PlayerFlags3 & APlayerController::bShowAimingIcon))
		return;
	FString Message = ContextMessageOf(this);
	ConvertToButtonizedMessage(Message);
	FLOAT TextW = 0.f, TextH = 0.f;
	Canvas->TextSize(*Message, TextW, TextH, 1.f, 1.f);
	// The caller's draw colour is kept here and put back at the end, since both the white and the
	// blink change it.
	const FColor Before = Canvas->DrawColour;
	Canvas->SetDrawColour(255, 255, 255, 255);
	BlinkDrawColor(Canvas);
	for (INT GlyphPass = 1; GlyphPass <= 2; GlyphPass++)
	{
		// The box is set up again for each glyph pass, because the call writes the room it took
		// back into these variables.
		FLOAT X = 140.f, Y = 75.f, W = 100.f, H = 40.f;
		DrawTextBoundedWithButtons(Canvas, *Message, 0, 0, X, Y, W, 1.f, 1.f, H, GlyphPass);
	}
	Canvas->SetDrawColour(Before.R, Before.G, Before.B, Before.A);
}

void AWargameHUD::SplitMessageLines()
{
	// Slots are filled from the front, so the first empty one ends the walk. With "a|b|c" in slot
	// 0, the first step leaves "a" and "b|c", and the next step splits slot 1 into "b" and "c".
	for (INT i = 0; i < HUDMessageSlotCount && MessageSlots[i].Text.Len() > 0; i++)
	{
		FHUDMessageSlot& Slot = MessageSlots[i];
		const INT Bar = Slot.Text.InStr("|");
		if (Bar < 0)
			continue;
		const FString Before = Slot.Text.Mid(0, Bar);
		// The last slot has no next slot to take the rest: it is dropped.
		if (i + 1 < HUDMessageSlotCount)
		{
			// The shift runs from the end down, so that each slot is copied before it is
			// overwritten.
			for (INT j = HUDMessageSlotCount - 1; j > i + 1; j--)
				MessageSlots[j] = MessageSlots[j - 1];
			// The whole slot is copied first, so the rest of the text keeps the colour, duration
			// and end time of its first part.
			MessageSlots[i + 1] = Slot;
			MessageSlots[i + 1].Text = Slot.Text.Mid(Bar + 1);
		}
		Slot.Text = Before;
	}
}

INT AWargameHUD::ExpireMessageLines(UCanvas* Canvas, FLOAT& Widest)
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	INT Lines = 0;
	Widest = 0.f;
	for (INT i = 0; i < HUDMessageSlotCount && MessageSlots[i].Text.Len() > 0; i++)
	{
		FHUDMessageSlot& Slot = MessageSlots[i];
		// A duration of -1 marks a message that stays until something else clears it.
		if (Slot.Duration != -1.f && Slot.EndTime < Now)
		{
			Slot.Text = FString();
			for (INT j = i; j + 1 < HUDMessageSlotCount; j++)
				MessageSlots[j] = MessageSlots[j + 1];
			// The shift leaves the last slot's old text in place, so it is cleared here; otherwise
			// a full list would show that message twice.
			MessageSlots[HUDMessageSlotCount - 1].Text = FString();
			break;
		}
		Lines++;
		FLOAT W = 0.f, H = 0.f;
		Canvas->TextSize(*Slot.Text, W, H, 1.f, 1.f);
		Widest = std::max(Widest, W);
	}
	return Lines;
}

void AWargameHUD::DrawMessageList(UCanvas* Canvas, INT Pass)
{
	if (!Canvas)
		return;
	Canvas->CurrentFont = HUDFont;
	Canvas->DrawStyle = 5;
	HUDScaleX = LayoutScaleX;
	HUDScaleY = SpriteScaleX = SpriteScaleY = LayoutScaleY;
	if (HUDFlags & bMenuClosed)
		return;
	// Splitting comes first, so that the line count and the widest width are taken from the lines
	// as they will be drawn.
	SplitMessageLines();
	FLOAT Widest = 0.f;
	const INT Lines = ExpireMessageLines(Canvas, Widest);
	FLOAT CharW = 0.f, LineHeight = 0.f;
	Canvas->TextSize("W", CharW, LineHeight, 1.f, 1.f);
	const FLOAT Width = Widest + 30.f * HUDScaleX;
	if ((Pass == 0 || Pass == -1) && Lines > 0 && (JexHUDFlags & bMessageBackdrop) && PlainTexture)
	{
		Canvas->SetDrawColour(26, 20, 14, 102);
		// The box top is 243 * 0.5667 + 10, cut to 147. The first line is drawn at 146 + 10 = 156,
		// which leaves 9 pixels above it.
		Canvas->DrawTileTiledClip(PlainTexture, (FLOAT)(INT)((ReferenceWidth - Width) * HUDScaleX * 0.5f), (FLOAT)(INT)(243.f * HUDScaleY + 10.f),
			Width * HUDScaleX, LineHeight * (FLOAT)Lines + 30.f * HUDScaleY, 10.f, 10.f, 10.f, 10.f);
	}
	if (Pass != 1 && Pass != -1)
		return;
	FLOAT Y = (FLOAT)(INT)(258.f * HUDScaleY);
	// Lines bounds the loop because, after an expiry, the slots behind the removed one hold text
	// that was not counted into the box's height.
	for (INT i = 0; i < Lines && MessageSlots[i].Text.Len() > 0; i++)
	{
		const FHUDMessageSlot& Slot = MessageSlots[i];
		Canvas->SetDrawColour(Slot.TextColor.R, Slot.TextColor.G, Slot.TextColor.B, 255);
		FLOAT W = 0.f, H = 0.f;
		Canvas->TextSize(*Slot.Text, W, H, 1.f, 1.f);
		Canvas->SetCursorPosition((FLOAT)(INT)((ReferenceWidth - W) * HUDScaleX * 0.5f), Y + 10.f);
		Canvas->DrawText(*Slot.Text, 0, HUDScaleX, 1.f);
		Y = (FLOAT)(INT)(Y + H + 5.f * HUDScaleY);
	}
}

void AWargameHUD::DrawStatusLine(UCanvas* Canvas)
{
	if (!Canvas || !(WargameHUDFlags & bShowStatusLine))
		return;
	Canvas->SetDrawColour(255, 255, 255, 255);
	// These are plain canvas positions without the layout scales. The white set above colours both
	// the text and the tile.
	Canvas->SetCursorPosition(380.f, 238.f);
	Canvas->DrawText(*StatusText, 0, 1.f, 1.f);
	DrawColouredTile(Canvas, PlainTexture, 388.f, 210.f, 32.f, 32.f, 128.f, 219.f, 41.f, 41.f);
}
