#pragma once
// The wargame HUD of the sample mission with its texts with buttons: a HUD
// of the disc's class (its word tables, glyph records and sheets) under a
// probe script class whose GetContextMessage answers ContextProbeText, its
// owner a game player controller of the disc's class (the sample's action
// bindings), the localised button names of the disc's TrainingButtons,
// and the canvas's font the HUD's.
#include "engine/pawn/Controllers.h"
#include "game/hud/WargameHUD.h"
#include "tests/game/hud/HudFixture.h"

#include <string>
#include <vector>

class FButtonTextTest : public FHudTest
{
protected:
	AWargameHUD* Wargame = nullptr;
	APlayerController* Player = nullptr;
	UProperty* ContextProbeText = nullptr;

	void SetUp() override;
	void TearDown() override;

	// The probe's answer to GetContextMessage.
	void SetContextText(const TCHAR* Text);
	// The text converted in place.
	std::string Converted(const char* Text);
	// The tiles of the draws that show Sheet (any sheet when null): their
	// corners and texel corners, from each pair of corners the sprite
	// draws carry.
	struct FButtonTile
	{
		INT X1, Y1, X2, Y2, U1, V1, U2, V2;
		BYTE Colour[4];
	};
	static std::vector<FButtonTile> TilesOf(const std::vector<FRecordedDraw>& Draws, UMaterial* Sheet = nullptr);
};
