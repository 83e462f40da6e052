// The wargame HUD's class: its members, the release of its texts and
// arrays, the localised texts, the boxed text and the objective panel's
// entry.
#include "game/hud/WargameHUD.h"
#include "core/config/Localize.h"
#include "engine/framework/Canvas.h"
#include "engine/render/Texture.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS(AWargameHUD, "jexHUD", "WargameHUD", CF_Config)

#define NATIVE_MEMBER_CLASS AWargameHUD
#define NATIVE_MEMBER_NAME "WargameHUD"
#define NATIVE_MEMBER_FILE "game/hud/WargameHUDMembers.inc"
#include "core/object/NativeMemberRows.inc"

// In the image: the name, the key bindings and the title's texts live in
// the objects the image keeps.
ENGINE_IMAGE_DATA bool GFetchPlayerName = true;
ENGINE_IMAGE_DATA bool GInitKeyBindings = true;
ENGINE_IMAGE_DATA bool GLocalizeTitle = true;

namespace
{
	// The texts of section "WargameHUD" of "jexhud", each under its field's
	// name.
	struct FWargameText
	{
		const TCHAR* Key;
		// A pointer to member lets one table serve both LoadLocalizedTexts, which fills the
		// fields, and Destroy, which empties them. A new localised text needs only a new row.
		FString AWargameHUD::*Field;
	};
	constexpr FWargameText WargameTexts[] = {
		{"strNewObj", &AWargameHUD::strNewObj},
		{"strPrimaryObj", &AWargameHUD::strPrimaryObj},
		{"strSecondaryObj", &AWargameHUD::strSecondaryObj},
		{"strObjComplete", &AWargameHUD::strObjComplete},
		{"strObjFailed", &AWargameHUD::strObjFailed},
		{"strFieldPromotion", &AWargameHUD::strFieldPromotion},
		{"strAutomaticallyPromote", &AWargameHUD::strAutomaticallyPromote},
		{"strNextSoldier", &AWargameHUD::strNextSoldier},
		{"strPromote", &AWargameHUD::strPromote},
		{"strSpectating", &AWargameHUD::strSpectating},
		{"strLockCamera", &AWargameHUD::strLockCamera},
		{"strUnlockCamera", &AWargameHUD::strUnlockCamera},
		{"strSwitchToSpectatingView", &AWargameHUD::strSwitchToSpectatingView},
		{"strFreeLock", &AWargameHUD::strFreeLock},
	};
	// These texts are not read from the localisation section, so they stand apart and only Destroy
	// walks them.
	constexpr FString AWargameHUD::*OtherTexts[] = {
		&AWargameHUD::ObjectiveMessage, &AWargameHUD::HintText, &AWargameHUD::StatusText, &AWargameHUD::TextBoxText,
		&AWargameHUD::ContextMessageText};
} // namespace

void AWargameHUD::Destroy()
{
	for (const FWargameText& Text : WargameTexts)
		this->*Text.Field = FString();
	for (FString AWargameHUD::*Text : OtherTexts)
		this->*Text = FString();
	ExtraHUDActors.Empty();
	ButtonGlyphs.Empty();
	IconGlyphs.Empty();
	VoiceIcons.Empty();
	for (TArray<FGlyphWord>* Words : {&GlyphWords, &IconWords})
	{
		// The strings are emptied while the array still counts its elements; after Empty the loop
		// would find none.
		for (INT i = 0; i < Words->Num; i++)
		{
			(*Words)[i].Word = FString();
			(*Words)[i].Replacement = FString();
		}
		Words->Empty();
	}
	// The base class goes last, after this class has let go of its own texts and arrays.
	AjexHUD::Destroy();
}

void AWargameHUD::LoadLocalizedTexts()
{
	for (const FWargameText& Text : WargameTexts)
		this->*Text.Field = Localize("WargameHUD", Text.Key, "jexhud");
	WargameHUDFlags |= bTextsLoaded;
}

void AWargameHUD::DrawStatusTexts(UCanvas* Canvas)
{
	DrawObjectivePanel(Canvas, -1);
}

void AWargameHUD::DrawStatusText(UCanvas* Canvas, FString Text)
{
	if (!Canvas)
		return;
	HUDScaleX = LayoutScaleX;
	HUDScaleY = LayoutScaleY;
	Canvas->CurrentFont = HUDFont;
	FLOAT W = 0.f, H = 0.f;
	// The size is measured at 1.5 and the text drawn at 1.5 * HUDScaleX, so the centring below
	// scales the measured width again.
	Canvas->TextSize(*Text, W, H, 1.5f, 1.5f);
	const FLOAT BoxW = W + 30.f * HUDScaleX;
	// For a text 200 wide and a reference width of 640, BoxW is 222.5 and X is 417.5 * 0.375, cut
	// to 156. The box is then 166.9 wide and ends near 323, about centred on 240.
	const FLOAT X = (FLOAT)(INT)((ReferenceWidth - BoxW) * HUDScaleX * 0.5f);
	const FLOAT Y = (FLOAT)(INT)((ReferenceHeight - H - 30.f) * HUDScaleY * 0.5f);
	Canvas->SetDrawColour(26, 20, 14, 255);
	// Without the texture the text is still drawn, only without its box.
	if (PlainTexture)
	{
		const FCanvasColour Fog;
		Canvas->DrawTile(PlainTexture, Canvas->DrawColourFloats(), Fog, 0, X, Y, BoxW * HUDScaleX, H + 30.f * HUDScaleY, 10.f, 10.f, 10.f, 10.f,
			0.f);
	}
	Canvas->SetDrawColour(228, 220, 197, 255);
	Canvas->SetCursorPosition((FLOAT)(INT)(X + 15.f * HUDScaleX), (FLOAT)(INT)(Y + 15.f * HUDScaleY));
	// Both directions take HUDScaleX, so the letters keep their proportions although the layout is
	// scaled differently across and down.
	Canvas->DrawText(*Text, 0, 1.5f * HUDScaleX, 1.5f * HUDScaleX);
}
