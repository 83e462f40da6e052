#pragma once

// The theme sequencer: plays the themes of the theme glue's list part
// after part, one frame step each engine update, after the tool manager's
// own update. It is not built yet: the sequencer in place does nothing
// until a real one is set.
class CSndThemeSequencer
{
public:
	virtual ~CSndThemeSequencer() = default;
	// One frame step over the playing themes.
	virtual void Update() {}
};

// The sequencer in place (a do-nothing one until another is set; null puts
// it back).
CSndThemeSequencer& SndThemeSequencer();
void SndSetThemeSequencer(CSndThemeSequencer* Sequencer);

// The frame step of the sequencer in place.
void SND_fn_vThemeUpdate();
