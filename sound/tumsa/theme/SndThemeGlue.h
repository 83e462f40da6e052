#pragma once

// The theme glue: the list of playing themes and the players of switch
// and theme resources. It is not built yet: the glue in place keeps no
// list and plays neither kind until a real one is set.
class CSndThemeGlue
{
public:
	virtual ~CSndThemeGlue() = default;
	// At the playback layer's start and stop.
	virtual void CreateList() {}
	virtual void DestroyList() {}
};

// The glue in place (a do-nothing one until another is set; null puts it
// back).
CSndThemeGlue& SndThemeGlue();
void SndSetThemeGlue(CSndThemeGlue* Glue);
