#pragma once

class UCanvas;

// The HUD's two pre-recorded sprite tables, as the wargame HUD's frame uses
// them: the switch between the table drawn and the one filled, the
// sprites' refresh before they are drawn, the re-pointing of their display
// records after the display-list cache came back, and their submission to
// the canvas. The tables are not built yet: there is nothing to flip,
// refresh, re-point or submit.
void FlipHUDSpriteTables();
void FlushHUDSprites();
void RebindHUDSprites();
void SubmitHUDSprites(UCanvas* Canvas);
