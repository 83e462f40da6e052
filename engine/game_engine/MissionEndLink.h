#pragma once
#include "core/base/Types.h"

// What the end of a story mission asks of the launcher around the engine:
// the movies named on the command line, the game's language, the graphics
// frame, drawing the title card, the end movie and the volatile memory
// block. The launcher installs its own link with SetMissionEndLink; until
// then no movie was named and nothing is drawn or played.
class FMissionEndLink
{
public:
	virtual ~FMissionEndLink() = default;

	// The movie mode of the command line (1 front movie only, 2 end movie
	// only, 3 both; 0 none) and the two movie paths ("" when not named).
	virtual INT GetMovieMode() { return 0; }
	virtual const TCHAR* GetFrontMoviePath() { return ""; }
	virtual const TCHAR* GetEndMoviePath() { return ""; }
	// The game language: 1 English, 2 French, 3 Spanish.
	virtual INT GetLanguage() { return 1; }
	// Finishes and flushes the graphics frame in progress.
	virtual void FinishFrame() {}
	// Seconds of a steady clock (the title card's timing).
	virtual DOUBLE Seconds() { return 0.0; }
	// Draws one frame of the title card: Image (Size bytes, a 512 by 512
	// texture) stretched over the screen and modulated by the grey level
	// Grey (0..128), then waits for the vertical blank.
	virtual void DrawTitleCard(const BYTE* Image, INT Size, INT Grey)
	{
		(void)Image;
		(void)Size;
		(void)Grey;
	}
	// Creates the movie player, plays Path (without extension) to its end
	// with a zeroed work block attached, and destroys the player.
	virtual void PlayMovie(const TCHAR* Path) { (void)Path; }
	// Puts the game's drawing state back after the movie (full-screen
	// viewport and scissor, identity transforms, a few empty frames, a
	// frame buffer shown, the data cache written back).
	virtual void RestoreDrawing() {}
	// Releases and re-acquires the volatile memory block.
	virtual void CycleVolatileMemory() {}
};

// The launcher as the mission end reaches it; never null.
extern FMissionEndLink* MissionEndLink;
// Installs a link; null puts the do-nothing base back.
void SetMissionEndLink(FMissionEndLink* Link);
