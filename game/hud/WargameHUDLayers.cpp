// The wargame HUD's layers as its frame calls them: the compass and
// beacons are in Compass.cpp, the weapon panels and messages in
// PlayerPanels.cpp, the objective panel, title card, fades and text box in
// MissionTexts.cpp; the damage flashes, voice and timed icons, the
// free-lock indicator, shared commands and the selection panel are layers
// still to come, each drawing nothing until it is built.
#include "game/hud/WargameHUD.h"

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

void AWargameHUD::DrawSelectionPanel(UCanvas* Canvas)
{
	(void)Canvas;
}
