#pragma once
#include "core/base/Types.h"
#include "sound/tumsa/base/SndFixed.h"

struct SndResource;
struct Snd3DParams;

// The theme glue: the engine's list of playing themes, which the playback
// layer makes at its start and destroys at its stop, and the theme
// operations that the theme resource's player forwards to with it.
// Instances are 32-bit engine addresses. Without a list (the glue in
// place before one is set) no theme plays: a start gives -1 and the
// operations do nothing and give 0 (a position -1.0).
class CSndThemeGlue
{
public:
	virtual ~CSndThemeGlue() = default;
	// At the playback layer's start and stop.
	virtual void CreateList() {}
	virtual void DestroyList() {}
	virtual bool HasList() const { return false; }

	// A new theme instance on the link number (-1: no linking), or -1.
	virtual INT Play(INT Link, SndResource* Theme, const Snd3DParams* Params, INT Priority, INT QuietDrop) { return -1; }
	// Non-zero while the instance is heard.
	virtual INT SetParams(INT Instance, const Snd3DParams* Params) { return 0; }
	virtual INT IsPlaying(INT Instance) { return 0; }
	virtual void Stop(INT Instance) {}
	virtual void Pause(INT Instance) {}
	virtual void Resume(INT Instance) {}
	// 16.16 seconds, -1.0 when none.
	virtual SndFixed GetPos(INT Instance) { return -SND_FIXED_ONE; }
	// Once a frame, after the tool manager's update.
	virtual void Update() {}
};

// The glue in place (a do-nothing one until another is set; null puts it
// back).
CSndThemeGlue& SndThemeGlue();
void SndSetThemeGlue(CSndThemeGlue* Glue);
